/*
 * Checks node kinds drawn through DrawFixture's mirrored root: sprite bounds and quads, Sprite and
 * SolidSprite sharing one batch, clickable config parsing and disposed textures. It then checks
 * LayerColor's screen cover, AlphaMaskedNode's begin and end brackets, and PrimitivesNode's flush
 * and transform. Each test builds a small tree, calls DrawAll once or more, and reads the recorded
 * renderer calls.
 */
#include "DrawFixture.h"

#include "engine/scene/AlphaMaskedNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MatrixCache.h"
#include "engine/scene/Quad.h"
#include "engine/scene/SolidSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/primitives/GraphUtil.h"
#include "engine/scene/primitives/PrimitivesNode.h"
#include "engine/util/Exceptions.h"

#include <gmock/gmock.h>

#include <typeinfo>

using namespace tarvel2d;
using lumbrix::test::RecordedKind;
using testing::ElementsAre;

namespace {

using SpriteTest = DrawFixture;

TEST_F(SpriteTest, BoundsAreMirroredByTheRootsAxis) {
    struct Case {
        Vector2 anchor;
        float scale;
        Vector2 size;
        Rectangle bounds;
    };
    // Frame 100 × 50. Scale 2 doubles it, and the anchor picks the corner at the position. With
    // the Y mirror, anchor (0, 0) puts the sprite in negative Y ({0, −50}), while (0, 1) puts it
    // at {0, 0}. Unlike Quad bounds, no extra pixel is added.
    const Case cases[] = {
        {{0.5f, 0.5f}, 2.0f, {200, 100}, {-100, -50, 200, 100}},
        {{0, 1}, 1.0f, {100, 50}, {0, 0, 100, 50}},
        {{0, 0}, 1.0f, {100, 50}, {0, -50, 100, 50}},
        {{1, 0.5f}, 1.0f, {100, 50}, {-100, -25, 100, 50}},
    };
    for (const Case& c : cases) {
        auto sprite = std::make_shared<Sprite>(MakeData({10, 20, 100, 50}, c.anchor, c.scale));
        root_->AddChild(sprite);
        EXPECT_EQ(sprite->Size(), c.size) << c.anchor;
        EXPECT_EQ(sprite->Bounds(), c.bounds) << c.anchor;
        // Changing the anchor marks the cached bounds stale.
        sprite->SetAnchor({0.5f, 0.5f});
        // Once re-anchored to the centre, the left edge is minus half the width, for example −100
        // for the scaled case.
        EXPECT_EQ(sprite->Bounds().X, -static_cast<int>(c.size.X / 2)) << c.anchor;
        // Removing the sprite keeps the next case's root empty.
        sprite->RemoveFromParent();
    }
}

TEST_F(SpriteTest, SpritesDrawAsOneBatchWithTheirQuadsPlacedByTheTree) {
    auto data = MakeData({64, 0, 32, 16}, {0, 0});
    auto a = std::make_shared<Sprite>(data);
    auto b = std::make_shared<Sprite>(data);
    a->SetPosition({100, 200});
    b->SetPosition({300, 50});
    b->SetOpacityFloat(0.5f);
    root_->AddChild(a);
    root_->AddChild(b);
    root_->DrawAll();

    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].State.Texture, texture_.get());
    EXPECT_EQ(draws[0].VertexCount, 8);
    // Anchor (0, 0) under the axis (1, -1): the position is the top-left corner, the sprite hangs below it.
    EXPECT_EQ(draws[0].Vertices[0].Position, (Vector3{100, 200, 0}));
    // The corner opposite the position is (100 + 32, 200 − 16).
    EXPECT_EQ(draws[0].Vertices[3].Position, (Vector3{132, 184, 0}));
    EXPECT_EQ(draws[0].Vertices[0].TextureCoordinate, Vector2(0.25f, 0));
    // Frame (64, 0, 32, 16) on the 256 atlas gives u 64/256 = 0.25 to 96/256 = 0.375 and v 0 to
    // 16/256 = 0.0625.
    EXPECT_EQ(draws[0].Vertices[3].TextureCoordinate, Vector2(0.375f, 0.0625f));
    EXPECT_EQ(draws[0].Vertices[0].Color, Color::White());
    // Vertex 4 is b's first corner; opacity 0.5 gives alpha 127 from 127.5.
    EXPECT_EQ(draws[0].Vertices[4].Color, Color(255, 255, 255, 127));

    // Moving a sprite rebuilds its quad in the next frame.
    renderer_.Clear();
    a->SetPosition({0, 0});
    root_->DrawAll();
    EXPECT_EQ(Draws().at(0).Vertices[0].Position, (Vector3{0, 0, 0}));

    // So does a new anchor, without any move.
    renderer_.Clear();
    a->SetAnchor({1, 0});
    root_->DrawAll();
    // Anchor (1, 0) puts the position at the right edge, so the 32-pixel-wide sprite starts at x =
    // −32.
    EXPECT_EQ(Draws().at(0).Vertices[0].Position, (Vector3{-32, 0, 0}));
}

TEST_F(SpriteTest, ClickableSettingIsReadAsABoolean) {
    auto settings = std::make_shared<ConfigSettings>(ConfigSettings{{"clickable", "True"}});
    auto data = MakeData({0, 0, 8, 8}, {0.5f, 0.5f});
    data->SetConfig(settings);
    Sprite sprite(data);
    // "True" reads as true.
    EXPECT_TRUE(sprite.Clickable());

    auto plain = MakeData({0, 0, 8, 8}, {0.5f, 0.5f});
    plain->SetConfig(std::make_shared<ConfigSettings>(ConfigSettings{{"other", "x"}}));
    // ResetData reads the config again; with no clickable key the sprite is not clickable.
    sprite.ResetData(plain);
    EXPECT_FALSE(sprite.Clickable());

    auto bad = MakeData({0, 0, 8, 8}, {0.5f, 0.5f});
    bad->SetConfig(std::make_shared<ConfigSettings>(ConfigSettings{{"clickable", "yes"}}));
    // "yes" is not a boolean, and construction itself fails.
    EXPECT_THROW(Sprite{bad}, FormatException);
}

TEST_F(SpriteTest, DisposedTextureWithoutANameFailsTheDraw) {
    root_->AddChild(std::make_shared<Sprite>(MakeData({0, 0, 8, 8}, {0.5f, 0.5f})));
    texture_->Dispose();
    // The texture is disposed after the sprite was added, so only the draw fails.
    EXPECT_THROW(root_->DrawAll(), ObjectDisposedException);
}

TEST_F(SpriteTest, ASolidSpriteSamplesItsFrameCentreAndBatchesWithOtherSprites) {
    auto plain = std::make_shared<Sprite>(MakeData({64, 0, 32, 16}, {0, 0}));
    auto solid = std::make_shared<SolidSprite>(MakeData({8, 12, 2, 2}, {0, 0}));
    solid->SetScaleVec({300.0f, 100.0f});
    root_->AddChild(plain);
    root_->AddChild(solid);
    root_->DrawAll();
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_GE(draws[0].Vertices.size(), 8u);
    // The plain sprite's bottom-right samples the frame corner (96, 16).
    EXPECT_EQ(draws[0].Vertices[3].TextureCoordinate, Vector2(96.0f / 256, 16.0f / 256));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(draws[0].Vertices[i].TextureCoordinate, Vector2(9.0f / 256, 13.0f / 256)) << i;
    // The 2 × 2 frame scaled by (300, 100) spans 600 × 200, and the Y mirror makes the far corner
    // (600, −200).
    EXPECT_EQ(draws[0].Vertices[7].Position, (Vector3{600, -200, 0}));
}

class LayerColorTest : public DrawFixture {
protected:
    // A 1280 × 720 screen, which sets the layer's extent.
    LayerColorTest() : DrawFixture(1280, 720) {}
};

TEST_F(LayerColorTest, CoversTheScreenWithTenPixelsToSpare) {
    auto layer = std::make_shared<LayerColor>(Color(0, 0, 0), MakeData({4, 4, 1, 1}, {0.5f, 0.5f}));
    layer->SetOpacityFloat(0.4f);
    root_->AddChild(layer);
    EXPECT_EQ(layer->Quad().TopLeft.Position, (Vector3{-10, -10, 0}));
    // The quad reaches 10 pixels past each screen edge: −10 to 1290 and −10 to 730.
    EXPECT_EQ(layer->Quad().BottomRight.Position, (Vector3{1290, 730, 0}));
    EXPECT_EQ(layer->ColorRatio(), 1.0f);

    root_->DrawAll();
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Vertices[1].Position, (Vector3{1290, -10, 0}));
    // Opacity 0.4 gives alpha 255 × 0.4 = 102.
    EXPECT_EQ(draws[0].Vertices[0].Color, Color(0, 0, 0, 102));
    // Every corner samples the pixel's centre: none blends in the pixels around it.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(draws[0].Vertices[i].TextureCoordinate, Vector2(4.5f / 256, 4.5f / 256)) << i;
}

TEST_F(LayerColorTest, FollowsItsOwnTransformAndItsParents) {
    auto parent = std::make_shared<Node>();
    parent->SetPosition({10, 20});
    auto layer = std::make_shared<LayerColor>(Color(0, 0, 0), MakeData({4, 4, 1, 1}, {0.5f, 0.5f}));
    layer->SetPosition({100, 50});
    layer->SetScale(0.5f);
    parent->AddChild(layer);
    root_->AddChild(parent);

    root_->DrawAll();
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // (-10, -10) and (1290, 730) halved, then moved by (100, 50) and the parent's (10, 20).
    EXPECT_EQ(draws[0].Vertices[0].Position, (Vector3{105, 65, 0}));
    EXPECT_EQ(draws[0].Vertices[3].Position, (Vector3{755, 435, 0}));

    // Restoring the scale must rebuild the quad in the next frame.
    layer->SetScale(1.0f);
    renderer_.Clear();
    root_->DrawAll();
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Vertices[0].Position, (Vector3{100, 60, 0}));
    // Unscaled, the corners are only moved by (110, 70): (−10, −10) to (100, 60) and (1290, 730)
    // to (1400, 800).
    EXPECT_EQ(draws[0].Vertices[3].Position, (Vector3{1400, 800, 0}));
}

class ThrowingNode : public Node {
public:
    // Fails every draw, to check that a masked subtree still closes its brackets.
    void Draw(VisualState&) override { throw InvalidOperationException("draw failed"); }
};

using AlphaMaskTest = DrawFixture;

TEST_F(AlphaMaskTest, SubtreeIsDrawnInsideBalancedMaskBrackets) {
    auto data = MakeData({0, 0, 16, 16}, {0, 0});
    root_->AddChild(std::make_shared<Sprite>(data));
    auto masked = std::make_shared<AlphaMaskedNode>();
    auto mask = std::make_shared<Sprite>(data);
    mask->SetPosition({5, 5});
    masked->AddChild(mask, -1); // drawn (and so placed) before the masked node itself
    masked->AddChild(std::make_shared<Sprite>(data));
    masked->SetMaskSprite(mask);
    root_->AddChild(masked);
    root_->DrawAll();

    std::vector<RecordedKind> kinds;
    for (const auto& call : renderer_.Calls()) {
        kinds.push_back(call.Kind);
    }
    EXPECT_THAT(kinds, ElementsAre(RecordedKind::DrawTriangles, RecordedKind::BeginAlphaMask,
                                   RecordedKind::DrawTriangles, RecordedKind::EndAlphaMask));
    const auto& begin = renderer_.Calls()[1];
    EXPECT_EQ(begin.Texture, texture_.get());
    // The mask quad carries the mask sprite's position (5, 5) and the atlas texture.
    EXPECT_EQ(begin.Vertices[0].Position, (Vector3{5, 5, 0}));
    // The mask uses the screen matrix, like ordinary batches.
    EXPECT_EQ(begin.Transform, MatrixCache::GetScreenMatrix({800, 600}));
}

TEST_F(AlphaMaskTest, BracketsStayBalancedWhenDrawingThrows) {
    auto data = MakeData({0, 0, 16, 16}, {0, 0});
    auto masked = std::make_shared<AlphaMaskedNode>();
    auto mask = std::make_shared<Sprite>(data);
    masked->AddChild(mask, -1);
    masked->AddChild(std::make_shared<ThrowingNode>());
    masked->SetMaskSprite(mask);
    root_->AddChild(masked);

    EXPECT_THROW(root_->DrawAll(), InvalidOperationException);
    // Depth back at 0 means every begin was matched by an end despite the throw.
    EXPECT_EQ(renderer_.MaskDepth(), 0);
    EXPECT_EQ(renderer_.Count(RecordedKind::BeginAlphaMask), 1);
    EXPECT_EQ(renderer_.Count(RecordedKind::EndAlphaMask), 1);
    // The mask sprite queued before the failure was flushed inside the mask.
    EXPECT_EQ(renderer_.Calls().back().Kind, RecordedKind::EndAlphaMask);
}

class OddSprite : public Sprite {
public:
    using Sprite::Sprite;

protected:
    // Returns a quad that is not a plain Quad, so AlphaMaskedNode cannot use it as a mask.
    std::unique_ptr<IQuad> CreateQuad() override {
        struct Other : IQuad {
            void RefreshTransformation(const Matrix4x4&, Vector2, Vector2) override {}
            void RefreshTextureRect(const Rectangle&, Vector2) override {}
            void RefreshColor(Color) override {}
            void Draw(IDrawer&) override {}
        };
        return std::make_unique<Other>();
    }
};

TEST_F(AlphaMaskTest, MaskSpriteWithoutAPlainQuadIsRefused) {
    auto masked = std::make_shared<AlphaMaskedNode>();
    masked->SetMaskSprite(std::make_shared<OddSprite>(MakeData({0, 0, 4, 4}, {0, 0})));
    root_->AddChild(masked);
    // The mask is refused with std::bad_cast, and no mask bracket is left open.
    EXPECT_THROW(root_->DrawAll(), std::bad_cast);
    EXPECT_EQ(renderer_.MaskDepth(), 0);
}

class StripNode : public PrimitivesNode {
protected:
    // Draws a 4-vertex strip in the node's own space, which is two triangles.
    void DrawPrimitives() override {
        std::vector<Vertex> strip(4);
        GraphUtil::DrawTriangleStrip(strip);
    }
};

using PrimitivesNodeTest = DrawFixture;

TEST_F(PrimitivesNodeTest, FlushesSpritesThenDrawsInItsOwnSpace) {
    root_->AddChild(std::make_shared<Sprite>(MakeData({0, 0, 8, 8}, {0, 0})));
    auto primitives = std::make_shared<StripNode>();
    primitives->SetPosition({10, 20});
    primitives->SetOpacityFloat(0.25f);
    root_->AddChild(primitives);
    root_->DrawAll();

    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // The queued sprite is flushed before the primitives draw.
    EXPECT_EQ(draws[0].State.ColorMode, ColorMode::Sprite);
    const DrawState expected{nullptr, BlendMode::NonPremultiplied, SamplerMode::LinearWrap,
                             ColorMode::Primitive, 0.25f};
    // Primitives draw with no texture, non-premultiplied blending, wrap sampling and the node's
    // opacity 0.25 in the state.
    EXPECT_EQ(draws[1].State, expected);
    // The node's own translation comes first and the screen matrix after it.
    EXPECT_EQ(draws[1].Transform,
              Matrix4x4::CreateTranslation(10, 20) * MatrixCache::GetScreenMatrix({800, 600}));
}

} // namespace
