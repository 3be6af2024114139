/*
 * Checks that a MovieClip built from loaded clip data survives Unload. After the content manager
 * disposes its textures, the next DrawAll fetches the clip's texture again by name, and its frame
 * count is unchanged.
 */
#include <gtest/gtest.h>

#include "engine/animation/MovieClip.h"
#include "engine/content/TarvelContentManager.h"
#include "tests/engine/frame/TestGame.h"

using namespace tarvel2d;

namespace {

// The start of a PNG file: signature and header chunk with the size, enough for the recording renderer.
std::string PngHeader(int width, int height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    // Writes width then height as four big-endian bytes each, so 16 becomes 0, 0, 0, 16.
    for (int value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

} // namespace

TEST(GameResources, MovieClipReloadsItsDataAfterTheContentWasUnloaded) {
    lumbrix::test::GameFixture fixture;
    fixture.Files.Files["Content/Graphics/g/g.json"] =
        R"({"frames":{"McA/1":{"frame":{"x":0,"y":0,"w":8,"h":8}},"McA/2":{"frame":{"x":8,"y":0,"w":8,"h":8}}},)"
        R"("meta":{"image":"g.png"}})";
    fixture.Files.Files["Content/Graphics/g/g.png"] = PngHeader(16, 8);

    auto clip = std::make_shared<MovieClip>(fixture.Game->LoadMovieClipData("g/McA"));
    auto root = std::make_shared<RootNode>(64, 64, Vector2(1, -1), &fixture.Game->GetBatchSelector());
    root->AddChild(clip);
    auto old = clip->Texture();
    fixture.Controller->Content().Unload();
    ASSERT_TRUE(old->IsDisposed());

    // Drawing is what triggers the reload. Before it, the clip still holds the disposed texture.
    root->DrawAll();
    ASSERT_TRUE(clip->Texture());
    EXPECT_FALSE(clip->Texture()->IsDisposed());
    EXPECT_NE(clip->Texture(), old);
    EXPECT_EQ(clip->Texture()->Name(), "Graphics/g/g");
    EXPECT_EQ(clip->TotalFrames(), 2);
}
