#include "engine/content/TarvelContentManager.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/frame/TestGame.h"

#include <gtest/gtest.h>

using namespace tarvel2d;

namespace {

// Enough of a PNG file for the recording renderer: signature and header chunk with the size.
std::string PngHeader(int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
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
        fixture_.Files.Files["Content/Graphics/g/g.json"] =
            R"({"frames":{"A":{"frame":{"x":4,"y":0,"w":8,"h":4}},"pixel":{"frame":{"x":0,"y":0,"w":1,"h":1}}},)"
            R"("meta":{"image":"g.png"}})";
        fixture_.Files.Files["Content/Graphics/g/g.png"] = PngHeader(16, 8);
    }

    lumbrix::test::GameFixture fixture_;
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
    auto old = sprite->Texture();
    fixture_.Controller->Content().Unload();
    ASSERT_TRUE(old->IsDisposed());

    root_->DrawAll();
    for (const auto& texture : {sprite->Texture(), layer->Texture()}) {
        ASSERT_TRUE(texture);
        EXPECT_FALSE(texture->IsDisposed());
        EXPECT_NE(texture, old);
    }
    EXPECT_EQ(layer->Quad().BottomRight.Position, (Vector3{74, 42, 0}));
}

TEST_F(ReloadTest, UnknownNameFailsWithTheLoadersError) {
    Sprite sprite;
    EXPECT_ANY_THROW(sprite.ResetData("g/missing"));
}

} // namespace
