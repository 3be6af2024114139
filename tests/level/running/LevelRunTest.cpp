// The levelrun probe playing sample level 1005 with scripted actions and touches.

#include "tests/level/running/RunningFixture.h"
#include "tests/support/HangGuard.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// This folder holds the levelrun program and the Assets it reads.
const fs::path Build(LUMBRIX_BUILD_DIR);

// Code is the exit status, or -1 when the probe did not exit normally, for example when it was
// killed by a signal. Out and Err are its standard output and standard error.
struct ProbeRun {
    int Code;
    std::string Out;
    std::string Err;
};

// Builds a shell command such as `'<build>/levelrun' --frames 220
// '<build>/Assets/Content/Levels/level1005iPhone.xml' <arguments>`. Both output streams go to
// files in a temporary folder. The arguments are left unquoted, so the shell splits them into
// separate flags.
ProbeRun Probe(const std::string& arguments, int level = 1005, int frames = 220) {
    lumbrix::test::TempFolder folder;
    const fs::path out = folder.Path() / "out.txt";
    const fs::path err = folder.Path() / "err.txt";
    const std::string file = "Assets/Content/Levels/level" + std::to_string(level) + "iPhone.xml";
    const std::string command = lumbrix::test::HangGuard() + "'" + (Build / "levelrun").string() + "' --frames " +
                                std::to_string(frames) + " '" + (Build / file).string() + "' " +
                                arguments + " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    // Returning -1 for a run that did not exit keeps a crash apart from every real exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lumbrix::test::ReadAll(out),
            lumbrix::test::ReadAll(err)};
}

// The event lines of the probe's output whose event is the text (see MatchingEvent).
std::vector<std::string> Events(const std::string& out, const std::string& text) {
    // The output is split into lines because MatchingEvent works on one line at a time.
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lumbrix::test::MatchingEvent(lines, text);
}

TEST(LevelRunPlay, ScriptedActionsRestartFailFinishAndLeaveAsTheLevelAllows) {
    struct Case {
        const char* Arguments;
        const char* Event;
        std::vector<std::string> Expected;
    };
    // In the first case, restart is enabled only from frame 91. So the restart at 30 is ignored,
    // the one at 100 takes effect, and the one at 110 falls within the guard time.
    const Case cases[] = {
        {"--do 30:restart --do 100:restart --do 110:restart", "restart soft", {"frame 100: restart soft"}},
        // The pause panel resumes the level 0.5 s after its hide, once it has slid out.
        {"--do 100:fail:1 --do 110:pause --do 140:resume", "restart soft", {"frame 220: restart soft"}},
        {"--do 100:fail:1 --do 110:pause --do 140:resume", "pause", {"frame 110: pause"}},
        {"--do 120:finish --do 130:back --do 140:back", "finish", {"frame 120: finish"}},
        {"--do 120:finish --do 130:back --do 140:back", "back", {"frame 130: back"}},
        {"--do 50:skip --do 60:key116", "next", {"frame 50: next"}},
        {"--touch 10:200,400:begin --touch 20:200,400:end",
         "touch",
         {"frame 10: touch 1 begin free", "frame 20: touch 1 end free"}},
    };
    // Each case runs in a new probe process, so no state carries over from one case to the next.
    for (const Case& c : cases) {
        const ProbeRun run = Probe(c.Arguments);
        ASSERT_EQ(run.Code, 0) << c.Arguments << "\n" << run.Err;
        EXPECT_EQ(Events(run.Out, c.Event), c.Expected) << c.Arguments << "\n" << run.Out;
        // The report still follows.
        EXPECT_NE(run.Out.find("\nlevel "), std::string::npos);
    }
}

TEST(LevelRunPlay, AFinishBeforeTheHerosOwnFinishesTheLevelOnce) {
    // The hero of this sample walks into the exit later and finishes the level a second time.
    const ProbeRun run = Probe("--do 23:finish", 1030, 600);
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(Events(run.Out, "finish"), std::vector<std::string>{"frame 23: finish"}) << run.Out;
}

TEST(LevelRunPlay, WatchAndPlaceFollowAnObjectByItsId) {
    // The ball is placed at frame 5 at 300,600 and is watched for the whole run.
    const ProbeRun run = Probe("--place 5:@ball:300,600 --watch @ball");
    ASSERT_EQ(run.Code, 0) << run.Err;
    const std::vector<std::string> watched = Events(run.Out, "watch ball");
    // 22 lines is one line every 10 frames, from frame 10 to frame 220.
    ASSERT_EQ(watched.size(), 22u);
    // Dropped at (10, 20) units, it falls from there.
    EXPECT_EQ(watched[0].rfind("frame 10: watch ball x=10.00 y=", 0), 0u) << watched[0];
    // A second run with the same arguments must print exactly the same output.
    EXPECT_EQ(Probe("--place 5:@ball:300,600 --watch @ball").Out, run.Out) << "the same on every run";

    const ProbeRun unknown = Probe("--watch @nothing");
    // The argument itself is well formed; only the id is unknown, so the exit code is 1 rather
    // than the 2 given for malformed arguments.
    EXPECT_EQ(unknown.Code, 1);
    EXPECT_NE(unknown.Err.find("No body in the level has the id `nothing`."), std::string::npos)
        << unknown.Err;
    // These are an unknown action, an unknown touch phase, an id without `@` (once in a placement
    // and once in a watch), a frame time of zero, chapter 7 and an action at frame 0. Each one is
    // refused with exit code 2.
    for (const char* bad : {"--do 5:jump", "--touch 5:1,2:press", "--place 5:ball:1,2", "--watch ball",
                            "--frame-time 0", "--chapter 7", "--do 0:restart"})
        EXPECT_EQ(Probe(bad).Code, 2) << bad;
}

} // namespace
