// The ropes level drawn by the program's shell on the software device in five styles: the strips'
// colours show in the picture.

#include "level/LumbrixGame.h"
#include "tests/support/TempFolder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "tests/support/LevelShot.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace lumbrix::test {
namespace {

namespace fs = std::filesystem;

// The build's content with level 1022 copied under the sample numbers of other chapters; the texts
// beside the content, as beside the program.
class RopesContent {
public:
    RopesContent() {
        const fs::path build(LUMBRIX_BUILD_DIR);
        const fs::path content = build / "Assets/Content";
        fs::create_directories(Root());
        fs::create_directory_symlink(build / "Resources", folder_.Path() / "Resources");
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (entry.path().filename() != "Levels")
                fs::create_directory_symlink(entry.path(), Root() / entry.path().filename());
        for (const char* bucket : {"", "16X9", "4X3"}) {
            const fs::path folder = Root() / "Levels" / bucket;
            fs::create_directories(folder);
            for (int number : {1022, 1122, 1322, 1522, 1622})
                fs::copy_file(content / "Levels" / bucket / "level1022iPhone.xml",
                              folder / ("level" + std::to_string(number) + "iPhone.xml"));
        }
    }
    fs::path Root() const { return folder_.Path() / "Assets" / "Content"; }

private:
    TempFolder folder_;
};

class RopesShellTest : public LevelShotTest {
protected:
    static bool Near(int r, int g, int b, int wr, int wg, int wb, int tolerance) {
        return std::abs(r - wr) <= tolerance && std::abs(g - wg) <= tolerance &&
               std::abs(b - wb) <= tolerance;
    }
};

TEST_F(RopesShellTest, EachStyleDrawsItsStrips) {
    RopesContent content;
    struct Case {
        int Number;
        const char* Shot;
        std::function<bool(int, int, int)> Strip;
        std::size_t Least;
    };
    const Case cases[] = {
        // The normal style: the strong rope's red texture.
        {1022, "ropes-normal.png", [](int r, int g, int b) { return Near(r, g, b, 0xE0, 0x5A, 0x4A, 40); },
         150},
        // Black: the cyan gradient from (0, 94, 118) to (0, 254, 254).
        {1122, "ropes-black.png",
         [](int r, int g, int b) { return r < 40 && g > 90 && b > 110 && std::abs(g - b) < 40; }, 400},
        // White: the greys from 0xA0A0A0 to 0xCCCCCC.
        {1322, "ropes-white.png",
         [](int r, int g, int b) { return r == g && g == b && r >= 0xA0 && r <= 0xCC; }, 400},
        // Chapter 6: the one green 0xC3FF13.
        {1622, "ropes-6.png", [](int r, int g, int b) { return Near(r, g, b, 0xC3, 0xFF, 0x13, 24); }, 400},
        // Chapter 5: the strong rope's violet texture.
        {1522, "ropes-5.png", [](int r, int g, int b) { return Near(r, g, b, 0x9A, 0x78, 0xE0, 40); }, 100},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> frame = Draw(c.Number, 240, c.Shot, content.Root().string());
        ASSERT_EQ(frame.size(), 800u * 600u * 4u) << c.Shot;
        EXPECT_GE(Count(frame, c.Strip), c.Least) << c.Shot;
    }
}

} // namespace
} // namespace lumbrix::test
