/*
 * Checks that sprites, movie clips and colour layers recover after the content manager unloads its
 * textures. Each test builds nodes from an in-memory atlas that the fixture registers, draws them
 * under a 64 by 32 root, unloads, and draws again. The next draw must bind a fresh, undisposed
 * texture, while size, anchor, scale and drawn corners stay as they were. Asking for an unknown
 * atlas must throw, but an unknown frame in a known atlas must not.
 */
#include "engine/animation/MovieClip.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Quad.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/frame/TestGame.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace tarvel2d;

namespace {

// Enough of a PNG file for the recording renderer: signature and header chunk with the size.
std::string PngHeader(int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // Built with an explicit length of 8 because the literal holds NUL bytes; constructing from
    // the bare literal would stop at the first one.
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    // Width then height, each written big-endian in four bytes: 16 becomes the bytes 0, 0, 0, 16.
    for (int value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    return bytes;
}

class ReloadTest : public testing::Test {
protected:
    ReloadTest() {
        // The frame rects give the sizes the tests check: A is 8 by 4, McB/1 and McB/2 are the
        // movie clip's two frames, and pixel is the 1 by 1 frame the colour layer uses. The 16 by
        // 8 image holds every rect.
        fixture_.Files.Files["Content/Graphics/g/g.json"] =
            R"({"frames":{"A":{"frame":{"x":4,"y":0,"w":8,"h":4}},"pixel":{"frame":{"x":0,"y":0,"w":1,"h":1}},)"
            R"("McB/1":{"frame":{"x":0,"y":4,"w":6,"h":4}},"McB/2":{"frame":{"x":6,"y":4,"w":6,"h":4}}},)"
            R"("meta":{"image":"g.png"}})";
        fixture_.Files.Files["Content/Graphics/g/g.png"] = PngHeader(16, 8);
    }

    lumbrix::test::GameFixture fixture_;
    // Member order matters: root_ is built after fixture_, so the game and its batch selector
    // exist when the root takes a pointer to it.
    std::shared_ptr<RootNode> root_ =
        std::make_shared<RootNode>(64, 32, Vector2(1, -1), &fixture_.Game->GetBatchSelector());
};

TEST_F(ReloadTest, SpriteAndLayerTakeAFreshTextureAfterAnUnload) {
    auto sprite = std::make_shared<Sprite>();
    sprite->ResetData("g/A");
    EXPECT_EQ(sprite->Size(), Vector2(8, 4));
    auto layer = std::make_shared<LayerColor>(Color(0, 0, 0), fixture_.Game->LoadSpriteData("g/pixel"));
    root_->AddChild(sprite);
    root_->AddChild(layer);
    // Kept so the test can check that the unload disposed it and that the later draw did not hand
    // it back.
    auto old = sprite->Texture();
    fixture_.Controller->Content().Unload();
    ASSERT_TRUE(old->IsDisposed());

    // This draw after the unload is what makes both nodes fetch their textures again.
    root_->DrawAll();
    for (const auto& texture : {sprite->Texture(), layer->Texture()}) {
        ASSERT_TRUE(texture);
        EXPECT_FALSE(texture->IsDisposed());
        EXPECT_NE(texture, old);
    }
    EXPECT_EQ(layer->Quad().BottomRight.Position, (Vector3{74, 42, 0}));
}

TEST_F(ReloadTest, AReloadedFrameIsDrawnWithTheScaleAndAnchorLayoutGaveIt) {
    struct Case {
        const char* Name;
        std::function<std::shared_ptr<Sprite>()> Make;
    };
    const std::vector<Case> cases = {
        {"sprite", [] { return std::make_shared<Sprite>(Tarvel2DGame::Instance()->LoadSpriteData("g/A")); }},
        {"movie clip",
         [] { return std::make_shared<MovieClip>(Tarvel2DGame::Instance()->LoadMovieClipData("g/McB")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own node, and the root is emptied at the end of the loop so the next
        // case draws alone.
        std::shared_ptr<Sprite> sprite = c.Make();
        // As layout fits a frame: half its size, about another point.
        sprite->SetTextureScale(sprite->TextureScale() * 0.5f);
        sprite->SetAnchor({0.25f, 0.75f});
        const Vector2 size = sprite->Size();
        root_->AddChild(sprite);
        root_->DrawAll();
        // Reads the corners afresh on each call; dynamic_cast to a reference throws std::bad_cast
        // if the node's quad is not a Quad.
        auto corners = [&] {
            const auto& quad = dynamic_cast<const Quad&>(sprite->Quad());
            return std::array<Vector3, 4>{quad.TopLeft.Position, quad.TopRight.Position,
                                          quad.BottomLeft.Position, quad.BottomRight.Position};
        };
        const std::array<Vector3, 4> drawn = corners();
        auto old = sprite->Texture();
        fixture_.Controller->Content().Unload();
        ASSERT_TRUE(old->IsDisposed());

        // The first draw after the unload loads the replacement texture; the second draw, below,
        // gives the corners that are compared with those from before the unload.
        root_->DrawAll();
        ASSERT_TRUE(sprite->Texture());
        EXPECT_NE(sprite->Texture(), old) << "a fresh texture";
        EXPECT_EQ(sprite->Size(), size);
        EXPECT_EQ(sprite->Anchor(), Vector2(0.25f, 0.75f));
        root_->DrawAll();
        EXPECT_EQ(corners(), drawn) << "drawn where and as large as before the unload";
        root_->RemoveChild(sprite);
    }
}

// A group with no atlas fails with the loader's error; a frame its atlas lacks costs only its
// picture: the sprite takes a stand-in that draws nothing, and stays usable.
TEST_F(ReloadTest, AnUnknownAtlasFailsWithTheLoadersErrorAndAMissingFrameIsAStandIn) {
    Sprite sprite;
    EXPECT_ANY_THROW(sprite.ResetData("nosuch/missing"));
    auto missing = std::make_shared<Sprite>();
    ASSERT_NO_THROW(missing->ResetData("g/missing"));
    root_->AddChild(missing);
    EXPECT_NO_THROW(root_->DrawAll());
    // Resetting to a real frame afterwards restores the 8 by 4 size of A.
    missing->ResetData("g/A");
    EXPECT_EQ(missing->Size(), Vector2(8, 4));
}

} // namespace
