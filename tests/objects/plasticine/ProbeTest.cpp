// The levelrun probe dragging the ground of sample level 1040: the bump lifts the resting hero.

#include "tests/support/HangGuard.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace lumbrix::test {
namespace {

namespace fs = std::filesystem;

// Runs levelrun for 300 frames under HangGuard, watching the hero. The touch runs from frame 120
// to 240, with stdout and stderr both sent to out.txt.
TEST(PlasticineProbe, ADragOnLevel1040RaisesTheHeroOnTheBump) {
    const fs::path build(LUMBRIX_BUILD_DIR);
    TempFolder folder;
    const fs::path out = folder.Path() / "out.txt";
    const std::string command = HangGuard() + "'" + (build / "levelrun").string() +
                                "' --frames 300 --watch @hero --touch 120:510,300:begin --touch "
                                "124:510,360:move --touch 240:510,360:end '" +
                                (build / "Assets/Content/Levels/level1040iPhone.xml").string() + "' > '" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = ReadAll(out);
    // A run killed by a signal, for example by the hang guard, fails here with the captured
    // output.
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find("frame 120: drag started item"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 240: drag ended item"), std::string::npos) << text;

    // "frame <n>: watch hero x=<x> y=<y> ...": the resting height before the drag, the highest
    // during it.
    float resting = 0.0f;
    float highest = -1e9f;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t watch = line.find(": watch hero ");
        const std::size_t y = line.find(" y=");
        // Skips every line that isn't a hero watch line starting with "frame ".
        if (line.rfind("frame ", 0) != 0 || watch == std::string::npos || y == std::string::npos)
            continue;
        // The frame number sits between the six characters of "frame " and the ": watch hero "
        // marker.
        const int frame = std::stoi(line.substr(6, watch - 6));
        // stof reads the leading number after " y=" and ignores the rest of the line.
        const float height = std::stof(line.substr(y + 3));
        // The resting height is the last reading up to frame 120, and the highest is taken over
        // frames 121 to 240.
        if (frame <= 120)
            resting = height;
        else if (frame <= 240)
            highest = std::max(highest, height);
    }
    EXPECT_NEAR(resting, 10.8f, 0.05f) << "the hero rests on the flat top";
    // A rise of at least 1 over the resting height shows the bump lifted the hero.
    EXPECT_GE(highest - resting, 1.0f) << text;
}

} // namespace
} // namespace lumbrix::test
