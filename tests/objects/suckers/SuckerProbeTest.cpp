// The levelrun probe on sample level 1084: the auto spring sucker is stuck at load, a drag sticks
// the plain sucker, the hero falls onto the springy bar and is bounced up, and a restart retracts
// only the sucker the player stuck.

#include "tests/support/HangGuard.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace lumbrix::test {
namespace {

namespace fs = std::filesystem;

TEST(SuckerProbe, Level1084StickAtLoadAndOnReleaseBounceTheHeroAndRetractOnRestart) {
    const fs::path build(LUMBRIX_BUILD_DIR);
    TempFolder folder;
    const fs::path out = folder.Path() / "out.txt";
    const std::string command =
        HangGuard() + "'" + (build / "levelrun").string() +
        "' --frames 260 --touch 60:300,400:begin --touch 61:390,400:move --touch 70:390,400:end --do "
        "200:restart '" +
        (build / "Assets/Content/Levels/level1084iPhone.xml").string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = ReadAll(out);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    for (const char* line : {"frame 0: sucker u2 stuck at (-3.33, 0.00)",
                             "frame 70: sucker u1 stuck at (3.00, 0.00)", "frame 200: sucker u1 retracted"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("sucker u2 retracted"), std::string::npos) << text;
    EXPECT_EQ(text.find("sucker u2 unstuck"), std::string::npos) << text;

    // "frame <n>: sucker u2 bounced hero velocity (vx, vy)", upward, with the spring's sound.
    int bounces = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(": sucker u2 bounced hero velocity (");
        if (at == std::string::npos)
            continue;
        ++bounces;
        float vx = 0, vy = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + line.find('(', at), "(%f, %f)", &vx, &vy), 2) << line;
        EXPECT_GT(vy, 0.0f) << line;
        const std::string frame = line.substr(0, line.find(':'));
        EXPECT_NE(text.find(frame + ": sound spring 0.4"), std::string::npos) << line;
    }
    EXPECT_GE(bounces, 1) << text;
}

} // namespace
} // namespace lumbrix::test
