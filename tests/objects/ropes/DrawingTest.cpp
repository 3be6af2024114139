// Rope drawing: the strip's pairs and curves, its arrays made once, colours at half opacity, the
// gradient styles, the glow and the caps.

#include "tests/objects/ropes/RopesFixture.h"

#include "engine/scene/VisualState.h"
#include "engine/scene/primitives/PrimitivesDrawing.h"
#include "objects/hero/BlackTail.h"
#include "objects/ropes/BlackSnotSprite.h"
#include "objects/ropes/LongNeckSprite.h"
#include "objects/ropes/SpringSnotSprite.h"
#include "objects/ropes/TextureSnotSprite.h"
#include "tests/support/RecordingRenderer.h"

namespace lumbrix::test {
namespace {

using tarvel2d::Color;
using tarvel2d::Vector2;

// A strip along the x axis with as many pairs as asked.
class TestNeck : public LongNeckSprite {
public:
    // Read by GetPairs on every rebuild, so changing it between rebuilds changes what the sprite
    // is offered.
    int PairCount = 5;
    // Runs one update of a sixtieth of a second; the tests rely on this being where the sprite
    // asks GetPairs for its pairs and builds its arrays.
    void Rebuild() { Update(1.0f / 60.0f); }

protected:
    // Pair i sits at x = 10i, with its two points 4 apart across the axis at y 2 and y -2.
    void GetPairs(std::vector<NeckPair>& pairs) override {
        for (int i = 0; i < PairCount; ++i)
            pairs.push_back({{10.0f * static_cast<float>(i), 2.0f}, {10.0f * static_cast<float>(i), -2.0f}});
    }
};

// A gradient strip drawn through the recording renderer.
template <class Base> class Drawn : public Base {
public:
    using Base::Base;
    void DrawNow() { this->DrawPrimitives(); }
};

// Two pairs are too few to build anything, so the sprite stays unbuilt with an empty neck; five
// pairs build it, with curves passing through pairs 0, 2 and 4.
TEST(LongNeckSpriteTest, FivePairsMakeCurvesOfThirteenPointsAndArraysSizedOnce) {
    TestNeck neck;
    neck.PairCount = 2;
    neck.Rebuild();
    EXPECT_FALSE(neck.VerticesCreated()) << "two pairs make nothing";
    EXPECT_TRUE(neck.NeckVertices().empty());

    neck.PairCount = 5;
    neck.Rebuild();
    ASSERT_TRUE(neck.VerticesCreated());
    EXPECT_EQ(neck.FirstCurve().size(), 13u) << "2 spans x 6 + 1";
    EXPECT_EQ(neck.SecondCurve().size(), 13u);
    // The outline count is both curves' points together, 13 + 13.
    EXPECT_EQ(neck.OutlineCount(), 26);
    EXPECT_EQ(neck.NeckVertices().size(), 72u) << "12 quads of two triangles";
    EXPECT_EQ(neck.BorderVertices().size(), 156u);
    // The curve passes through the pairs at even indices.
    EXPECT_EQ(neck.FirstCurve().front(), Vector2(0, 2));
    EXPECT_EQ(neck.FirstCurve()[6], Vector2(20, 2));
    EXPECT_EQ(neck.FirstCurve().back(), Vector2(40, 2));

    // Another pair count keeps the previous shape and arrays.
    const std::vector<tarvel2d::Vertex> before = neck.NeckVertices();
    neck.PairCount = 7;
    neck.Rebuild();
    EXPECT_EQ(neck.NeckVertices(), before);
}

// The neck colour's alpha of 255 scaled by 0.5 gives 127.5, which ends up as 127; the red, green
// and blue values are left as they are.
TEST(LongNeckSpriteTest, HalfOpacityHalvesTheNeckAndItsEdgeButNotAGradient) {
    TestNeck neck;
    neck.SetNeckColor({10, 20, 30, 255});
    neck.Rebuild();
    neck.ApplyOpacity(0.5f);
    EXPECT_EQ(neck.NeckVertices()[0].Color, Color(10, 20, 30, 127));
    EXPECT_EQ(neck.BorderVertices()[0].Color, Color(10, 20, 30, 127)) << "inner edge";
    EXPECT_EQ(neck.BorderVertices()[2].Color, Color(10, 20, 30, 0)) << "outer edge fades out";
}

// Chapters 0, 1, 3 and 6 each pick a different sprite class. The rope spans 4.8 units, which comes
// out as 3 parts.
TEST_F(RopesTest, TheRopesSpriteFollowsItsBodiesAndTheStylesColourIt) {
    for (int chapter : {0, 1, 3, 6}) {
        Open(RopeLevel().Rope("snot", {10, 20}, {10, 15.2f}, {{"id", "rope"}, {"clipType", "SnotBodyClip"}}),
             chapter);
        Frames(2);
        auto rope = Object<SnotBodyClip>("rope");
        ASSERT_NE(rope, nullptr);
        ASSERT_EQ(rope->Data()->Bodies.size(), 3u);
        LongNeckSprite& sprite = *rope->Sprite();
        EXPECT_EQ(sprite.Pairs().size(), 5u) << "start, 2 parts, 1 midpoint, end";
        EXPECT_EQ(sprite.FirstCurve().size(), 13u);
        // The strip starts at the rope's start (pixels), StartWidth wide.
        const Vector2 s = rope->StartPosition() / Box2DConfig::DefaultConfig().Scale;
        const NeckPair first = sprite.Pairs().front();
        EXPECT_NEAR(((first.First + first.Second) / 2.0f - s).Length(), 0.0f, 1e-2f);
        // The first pair's two points are 28 pixels apart, the start width.
        EXPECT_NEAR((first.First - first.Second).Length(), 28.0f, 1e-2f);

        // A plain rope leaves a trail in the dark styles, 20 pixels wide.
        ASSERT_EQ(rope->Tail() != nullptr, chapter == 1 || chapter == 6) << "chapter " << chapter;
        if (rope->Tail()) {
            EXPECT_EQ(rope->Tail()->Width, 20.0f);
            EXPECT_EQ(rope->Tail()->Body(), rope->Body());
        }

        // Half opacity is applied before the first neck vertex is read, so each case shows whether
        // that style's neck colour takes the opacity.
        sprite.ApplyOpacity(0.5f);
        const Color neck = sprite.NeckVertices()[0].Color;
        switch (chapter) {
        case 0:
            EXPECT_NE(dynamic_cast<SpringSnotSprite*>(&sprite), nullptr);
            EXPECT_EQ(neck, Color(0, 0, 0, 127)) << "a spring rope's neck halves";
            break;
        case 1:
            ASSERT_NE(dynamic_cast<BlackSnotSprite*>(&sprite), nullptr);
            // The black style's gradient ignores the opacity: its second-to-last neck vertex also
            // keeps alpha 255.
            EXPECT_EQ(neck, Color(0, 94, 118)) << "the gradient starts cyan-blue and keeps its colours";
            EXPECT_EQ(sprite.NeckVertices()[sprite.NeckVertices().size() - 2].Color.A(), 255);
            break;
        case 3:
            ASSERT_NE(dynamic_cast<WhiteSnotSprite*>(&sprite), nullptr);
            EXPECT_EQ(neck, Color(0xA0, 0xA0, 0xA0));
            break;
        case 6:
            ASSERT_NE(dynamic_cast<GreenSnotSprite*>(&sprite), nullptr);
            EXPECT_EQ(neck, Color(0xC3, 0xFF, 0x13));
            break;
        }
    }
}

// For chapters 0 and 1 the clip is made by hand from the built rope and given a spring sprite with
// the clip's own widths, so the sprite can be updated and drawn directly.
TEST_F(RopesTest, AHeldGlowReachesItsEdgeColourInTwentyFramesAndTheBlackStyleDropsTheEndRing) {
    for (int chapter : {0, 1}) {
        Open(RopeLevel().Rope("snot", {10, 20}, {10, 15}, {{"id", "rope"}, {"clipType", "TestRopeHolder"}}),
             chapter);
        auto rope =
            BodyClip::Make<SnotBodyClip>(&Builder(), Rope("rope"), nullptr, std::make_shared<Hashtable>());
        rope->Initialize();
        auto sprite = std::make_shared<Drawn<SpringSnotSprite>>(Level(), rope, rope->StartWidth(),
                                                                rope->Width(), rope->EndWidth());
        sprite->SetGlowOn(true);
        // With the glow on, 19 updates of a sixtieth of a second leave the end colour short of
        // (200, 200, 200, 0), and the twentieth reaches it. The outer vertices of the neck's soft
        // edge and of the start circle then take that same colour.
        for (int i = 0; i < 19; ++i)
            sprite->Update(1.0f / 60.0f);
        EXPECT_NE(sprite->EndColor(), Color(200, 200, 200, 0));
        sprite->Update(1.0f / 60.0f);
        EXPECT_EQ(sprite->EndColor(), Color(200, 200, 200, 0));
        EXPECT_EQ(sprite->BorderVertices()[2].Color, Color(200, 200, 200, 0)) << "the soft edge's outside";
        EXPECT_EQ(sprite->StartCircleBorder()[2].Color, Color(200, 200, 200, 0));

        RecordingRenderer renderer;
        tarvel2d::DrawState state;
        // The primitives drawing is pointed at the recording renderer with an identity matrix, so
        // each DrawTriangles call is recorded with its vertex count in draw order.
        state.ColorMode = tarvel2d::ColorMode::Primitive;
        state.BlendMode = tarvel2d::BlendMode::NonPremultiplied;
        tarvel2d::PrimitivesDrawing::Set(&renderer, tarvel2d::Matrix4x4::Identity(), state);
        sprite->DrawNow();
        tarvel2d::PrimitivesDrawing::Reset();
        std::vector<int> counts;
        for (const RecordedCall& call : renderer.CallsOf(RecordedKind::DrawTriangles))
            counts.push_back(call.VertexCount);
        // The caps first: start band 96, end band 72 (not in the black style), start fill 42; then the
        // neck and its border.
        const std::vector<int> caps = chapter == 1 ? std::vector<int>{96, 42} : std::vector<int>{96, 72, 42};
        // The total is the caps plus exactly two calls, one for the neck and one for its border.
        ASSERT_EQ(counts.size(), caps.size() + 2) << "chapter " << chapter;
        EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + static_cast<long>(caps.size())), caps)
            << "chapter " << chapter;
    }
}

// A 2 unit strong rope must be drawn with a texture whose name holds strongSnotTexture.
TEST_F(RopesTest, AStrongRopesTextureRepeatsAlongItAndTakesItsTint) {
    Open(RopeLevel().Rope("strongSnot", {10, 20}, {10, 18},
                          {{"id", "rope"}, {"clipType", "StrongSnotBodyClip"}}));
    Frames(2);
    auto rope = Object<SnotBodyClip>("rope");
    ASSERT_NE(rope, nullptr);
    auto* sprite = dynamic_cast<TextureSnotSprite*>(rope->Sprite().get());
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->Texture(), nullptr);
    EXPECT_EQ(sprite->Texture()->Name().find("strongSnotTexture") != std::string::npos, true)
        << sprite->Texture()->Name();
    const auto& neck = sprite->NeckVertices();
    ASSERT_GE(neck.size(), 12u);
    // Vertex 6 begins the second quad, so its x coordinate is one step of 0.1 along the texture.
    // Its y runs from 0 on one side of the strip to 1 on the other.
    EXPECT_NEAR(neck[6].TextureCoordinate.X, 0.1f, 1e-5f) << "0.1 per quad";
    EXPECT_EQ(neck[6].TextureCoordinate.Y, 0.0f);
    EXPECT_EQ(neck[8].TextureCoordinate.Y, 1.0f);
    // neck refers to the sprite's own array, so the tint set afterwards shows in it directly.
    sprite->SetTextureColor({255, 100, 100, 255});
    EXPECT_EQ(neck[0].Color, Color(255, 100, 100));
}

} // namespace
} // namespace lumbrix::test
