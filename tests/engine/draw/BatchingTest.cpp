/*
 * Checks how BatchSelector merges sprite quads into draw calls recorded by a RecordingRenderer,
 * and checks the corner, bounds and texture-coordinate math of Quad and TextureCoords. Every
 * batching test goes through DrawSprite, which opens a batch with a texture and a key and then
 * lets a quad write itself into the selector. EndDraw flushes whatever is queued, and the tests
 * read back the recorded DrawTriangles calls. Across the tests the selector is shown to split on
 * any texture, blend or sampler change, to grow and cap its buffers, and to report each drawn
 * batch to an optional flush counter.
 */
#include "engine/scene/BatchSelector.h"
#include "engine/scene/MatrixCache.h"
#include "engine/scene/Quad.h"
#include "engine/scene/SpriteBatchUtil.h"
#include "engine/scene/TextureCoords.h"
#include "engine/util/Exceptions.h"
#include "tests/support/RecordingRenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tarvel2d;
using lumbrix::test::FakeTexture;
using lumbrix::test::RecordedKind;
using lumbrix::test::RecordingRenderer;
using testing::ElementsAre;

namespace {

constexpr SpriteBatchProperties Normal{};
constexpr SpriteBatchProperties Additive{BlendMode::Additive, SamplerMode::LinearClamp};

class BatchingTest : public testing::Test {
protected:
    // The selector gets a callback that returns the renderer rather than the renderer itself.
    // renderer_ is declared before selector_, so it is built first and destroyed last.
    BatchingTest() : selector_([this]() -> IRenderer& { return renderer_; }) {
        selector_.SetScreenSize({800, 600});
    }

    // What a sprite node does per draw.
    void DrawSprite(ITexture& texture, SpriteBatchProperties properties = Normal, float x = 0) {
        Quad quad;
        quad.SetPositions({x, 0}, {x + 10, 10});
        quad.RefreshColor(Color::White());
        // The batch key must be set before the quad writes geometry, since the quad's Draw only
        // hands vertices to whatever batch is open.
        selector_.BeginBatch(&texture, properties);
        quad.Draw(selector_);
    }

    RecordingRenderer renderer_;
    BatchSelector selector_;
    FakeTexture a_{"a", 64, 64};
    FakeTexture b_{"b", 64, 64};
};

TEST_F(BatchingTest, TwoSpritesOfOneTextureMakeOneCall) {
    DrawSprite(a_, Normal, 0);
    DrawSprite(a_, Normal, 20);
    selector_.EndDraw();

    const auto calls = renderer_.CallsOf(RecordedKind::DrawTriangles);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].VertexCount, 8);
    // Each quad is indexed as (0, 1, 2) and (3, 2, 1), and the second quad's indices are offset by
    // its 4 vertices.
    EXPECT_THAT(calls[0].Indices, ElementsAre(0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5));
    const DrawState expected{&a_, BlendMode::AlphaBlend, SamplerMode::LinearClamp, ColorMode::Sprite, 1.0f};
    EXPECT_EQ(calls[0].State, expected);
    EXPECT_EQ(calls[0].Transform, MatrixCache::GetScreenMatrix({800, 600}));
    // Vertex 4 is the second quad's first corner, drawn at x = 20.
    EXPECT_EQ(calls[0].Vertices[4].Position, (Vector3{20, 0, 0}));
    EXPECT_EQ(selector_.DrawCalls(), 1);
    // Two quads of two triangles each give 4.
    EXPECT_EQ(selector_.Triangles(), 4);
}

TEST_F(BatchingTest, TextureOrKeyChangesSplitBatches) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, SpriteBatchProperties>> sprites; // (texture a?, key)
        std::vector<std::pair<ITexture*, BlendMode>> expected;
    };
    const std::vector<Case> cases = {
        {"A B A",
         {{true, Normal}, {false, Normal}, {true, Normal}},
         {{&a_, BlendMode::AlphaBlend}, {&b_, BlendMode::AlphaBlend}, {&a_, BlendMode::AlphaBlend}}},
        {"normal then additive",
         {{true, Normal}, {true, Additive}},
         {{&a_, BlendMode::AlphaBlend}, {&a_, BlendMode::Additive}}},
        {"additive between normals",
         {{true, Normal}, {true, Additive}, {true, Normal}, {true, Normal}},
         {{&a_, BlendMode::AlphaBlend}, {&a_, BlendMode::Additive}, {&a_, BlendMode::AlphaBlend}}},
        {"wrap sampler",
         {{true, Normal}, {true, {BlendMode::AlphaBlend, SamplerMode::LinearWrap}}},
         {{&a_, BlendMode::AlphaBlend}, {&a_, BlendMode::AlphaBlend}}},
    };
    for (const Case& c : cases) {
        // Only the recording is cleared; the selector is reused across cases, so each case depends
        // on the previous EndDraw having flushed.
        renderer_.Clear();
        for (const auto& [useA, key] : c.sprites) {
            // Every sprite is drawn at x = 0; position does not matter for splitting.
            DrawSprite(useA ? a_ : b_, key);
        }
        selector_.EndDraw();
        const auto calls = renderer_.CallsOf(RecordedKind::DrawTriangles);
        ASSERT_EQ(calls.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].State.Texture, c.expected[i].first) << c.name << ' ' << i;
            EXPECT_EQ(calls[i].State.BlendMode, c.expected[i].second) << c.name << ' ' << i;
        }
    }
}

// Two EndDraw calls with nothing queued record no draw.
TEST_F(BatchingTest, EmptyFrameDrawsNothingAndFinalFlushIsHarmless) {
    selector_.EndDraw();
    selector_.EndDraw();
    EXPECT_EQ(renderer_.Count(RecordedKind::DrawTriangles), 0);

    // A batch opened but left empty is counted, not drawn.
    selector_.BeginBatch(&a_, Normal);
    selector_.StartDraw();
    selector_.EndDraw();
    EXPECT_EQ(renderer_.Count(RecordedKind::DrawTriangles), 0);
    // The empty batch still adds one to DrawCalls, although the renderer saw no triangles.
    EXPECT_EQ(selector_.DrawCalls(), 1);
}

TEST_F(BatchingTest, FlushCounterSeesOnlyDrawnBatches) {
    std::vector<int> flushed;
    // The counter receives the triangle count of each flushed batch: two quads of a_ give 4, one
    // quad of b_ gives 2, and the empty second frame adds nothing.
    selector_.SetFlushCounter([&](int triangles) { flushed.push_back(triangles); });
    DrawSprite(a_);
    DrawSprite(a_);
    DrawSprite(b_);
    selector_.EndDraw();
    selector_.StartDraw();
    selector_.EndDraw();
    EXPECT_THAT(flushed, ElementsAre(4, 2));
}

TEST_F(BatchingTest, DisposedTextureFailsWhenItsBatchBegins) {
    a_.Dispose();
    // BeginBatch outside the try does not throw; the disposed texture is only detected when
    // StartDraw runs.
    selector_.BeginBatch(&a_, Normal);
    try {
        selector_.StartDraw();
        FAIL() << "expected ObjectDisposedException";
    } catch (const ObjectDisposedException& e) {
        EXPECT_EQ(e.ObjectName(), "a");
        // The message joins a fixed text and the texture's name "a".
        EXPECT_STREQ(e.what(), "Texture is disposed.\nObject name: 'a'.");
    }
}

TEST_F(BatchingTest, BuffersDoublePast2048QuadsAndKeepTheirSize) {
    for (int i = 0; i < 2047; ++i) {
        DrawSprite(a_, Normal, static_cast<float>(i));
    }
    // After 2047 quads the buffers still hold 8192 vertices and 12288 indices, room for 2048 quads
    // at 4 vertices and 6 indices each.
    EXPECT_EQ(selector_.Batch().Vertices.size(), 8192u);
    EXPECT_EQ(selector_.Batch().Indices.size(), 12288u);
    // The 2048th quad doubles both buffers, to 16384 and 24576.
    DrawSprite(a_, Normal, 2047);
    EXPECT_EQ(selector_.Batch().Vertices.size(), 16384u);
    EXPECT_EQ(selector_.Batch().Indices.size(), 24576u);
    selector_.EndDraw();

    const auto calls = renderer_.CallsOf(RecordedKind::DrawTriangles);
    ASSERT_EQ(calls.size(), 1u);
    // The call carries only the 2048 quads in use, not the doubled capacity.
    EXPECT_EQ(calls[0].VertexCount, 8192);
    EXPECT_EQ(calls[0].IndexCount, 12288);
    for (int q : {0, 1000, 2046, 2047}) {
        EXPECT_EQ(calls[0].Vertices[4 * q].Position.X, static_cast<float>(q)) << q;
        // Index 6q + 3 opens each quad's second triangle and equals 4q + 3, so offsets stay right
        // on both sides of the growth.
        EXPECT_EQ(calls[0].Indices[6 * q + 3], 4 * q + 3) << q;
    }

    DrawSprite(a_);
    selector_.EndDraw();
    // A later frame with a single quad leaves the grown buffer at its size; it does not shrink
    // back.
    EXPECT_EQ(selector_.Batch().Vertices.size(), 16384u);
}

TEST_F(BatchingTest, BatchNeverOutgrowsSixteenBitIndices) {
    // The overflow of 10 quads must spill into a second call.
    const int quads = BatchSelector::MaxQuadsPerBatch + 10;
    // Only counts and state are read here, so geometry recording is switched off.
    renderer_.SetRecordGeometry(false);
    for (int i = 0; i < quads; ++i) {
        DrawSprite(a_);
    }
    selector_.EndDraw();
    const auto calls = renderer_.CallsOf(RecordedKind::DrawTriangles);
    ASSERT_EQ(calls.size(), 2u);
    // 65536 vertices is the most that 16-bit indices 0 to 65535 can address, so the first call
    // holds 16384 quads and the remaining 10 quads give 40 vertices.
    EXPECT_EQ(calls[0].VertexCount, 65536);
    EXPECT_EQ(calls[1].VertexCount, 40);
    // The spilled batch keeps the texture it was opened with.
    EXPECT_EQ(calls[1].State.Texture, &a_);
}

TEST(QuadTest, CornersBoundsAndTextureRect) {
    Quad quad;
    // Corners are size minus origin from the top-left: (−50, −25) to (50, 25) for origin (50, 25)
    // and size (100, 50).
    quad.RefreshTransformation(Matrix4x4::Identity(), {50, 25}, {100, 50});
    EXPECT_EQ(quad.TopLeft.Position, (Vector3{-50, -25, 0}));
    EXPECT_EQ(quad.TopRight.Position, (Vector3{50, -25, 0}));
    EXPECT_EQ(quad.BottomLeft.Position, (Vector3{-50, 25, 0}));
    EXPECT_EQ(quad.BottomRight.Position, (Vector3{50, 25, 0}));
    // Bounds are one pixel wider and taller than the size: 101 × 51.
    EXPECT_EQ(quad.Bounds, (Rectangle{-50, -25, 101, 51}));

    // Translated and mirrored by the axis (1, -1): bounds still cover the corners.
    quad.RefreshTransformation(Matrix4x4::CreateScale(1, -1) * Matrix4x4::CreateTranslation(100.5f, 200),
                               {0, 0}, {10, 20});
    // Bottom-right (10, 20) is mirrored to (10, −20) and then moved to (110.5, 180).
    EXPECT_EQ(quad.BottomRight.Position, (Vector3{110.5f, 180, 0}));
    // After the flip, the smallest Y comes from the bottom corners, giving 180. The 100.5 left
    // edge lands at 100, and the bounds are 11 × 21.
    EXPECT_EQ(quad.Bounds, (Rectangle{100, 180, 11, 21}));

    // SetPositions takes the two opposite corners directly; the bounds again add one, for a width
    // of 1290 + 10 + 1 = 1301.
    quad.SetPositions({-10, -10}, {1290, 730});
    EXPECT_EQ(quad.TopRight.Position, (Vector3{1290, -10, 0}));
    EXPECT_EQ(quad.BottomLeft.Position, (Vector3{-10, 730, 0}));
    EXPECT_EQ(quad.Bounds, (Rectangle{-10, -10, 1301, 741}));

    // Pixel rect (16, 32, 16, 32) over a 64 × 128 texture gives u 16/64 to 32/64 and v 32/128 to
    // 64/128, which is 0.25 to 0.5 on both axes.
    quad.RefreshTextureRect({16, 32, 16, 32}, {64, 128});
    EXPECT_EQ(quad.TopLeft.TextureCoordinate, Vector2(0.25f, 0.25f));
    EXPECT_EQ(quad.TopRight.TextureCoordinate, Vector2(0.5f, 0.25f));
    EXPECT_EQ(quad.BottomLeft.TextureCoordinate, Vector2(0.25f, 0.5f));
    EXPECT_EQ(quad.BottomRight.TextureCoordinate, Vector2(0.5f, 0.5f));
}

TEST(TextureCoordsTest, RefreshWithInset) {
    FakeTexture texture("t", 100, 200);
    TextureCoords coords;
    // The inset shrinks every side. Origin X is (10 + 0.5) / 100 = 0.105 and origin Y is (20 + 1)
    // / 200 = 0.105. Size X is (30 − 2 × 0.5) / 100 = 0.29 and size Y is (40 − 2) / 200 = 0.19.
    coords.Refresh(texture, {10, 20, 30, 40}, {0.5f, 1.0f});
    EXPECT_FLOAT_EQ(coords.Origin.X, 0.105f);
    EXPECT_FLOAT_EQ(coords.Origin.Y, 0.105f);
    EXPECT_FLOAT_EQ(coords.Size.X, 0.29f);
    EXPECT_FLOAT_EQ(coords.Size.Y, 0.19f);
}

} // namespace
