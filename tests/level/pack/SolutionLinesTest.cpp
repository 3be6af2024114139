// Solution lines: the frames of 1/60 s mapped to another frame time, and the input script's level
// lines after "coords level".

#include "engine/util/Exceptions.h"
#include "game/headless/SolutionFrames.h"
#include "platform/host/InputScript.h"
#include "tests/level/pack/PackLevels.h"
#include "tools/levelrun/LevelRun.h"

#include <gtest/gtest.h>

namespace lumbrix::test::pack {
namespace {

TEST(SolutionFramesTest, FramesLandWhereTheirTimeFallsAndOneFingersStepsStayApart) {
    // At 1/30 s the steps at 61 and 62 fall into frame 31; finger 1's second goes one later, the
    // other finger's stays.
    const std::vector<SolutionFrames::Step> steps{{1, 1}, {61, 1}, {62, 1}, {62, 2}, {121, 1}, {123, 1}};
    EXPECT_EQ(SolutionFrames::Map(steps, 1.0f / 60.0f), (std::vector<int32_t>{1, 61, 62, 62, 121, 123}));
    EXPECT_EQ(SolutionFrames::Map(steps, 1.0f / 30.0f), (std::vector<int32_t>{1, 31, 32, 31, 61, 62}));
    EXPECT_EQ(SolutionFrames::At(121, 0.04f), 51);
}

TEST(InputScriptLevelLinesTest, AfterCoordsLevelTouchesAreInLevelPixelsOrOnABody) {
    const InputScript script = InputScript::Parse("5:10,20:tap\ncoords level\n# the rope\n60:300,195:begin\n"
                                                  "70:@hero:move:2\n80:@hero:end:2\n",
                                                  "s.txt");
    ASSERT_EQ(script.Events().size(), 4u);
    EXPECT_FALSE(script.Events()[0].Level);
    EXPECT_EQ(script.Events()[0].Finger, 0);
    const InputScript::Event& begin = script.Events()[1];
    EXPECT_TRUE(begin.Level);
    EXPECT_EQ(begin.Frame, 60);
    EXPECT_FLOAT_EQ(begin.X, 300.0f);
    EXPECT_FLOAT_EQ(begin.Y, 195.0f);
    EXPECT_EQ(begin.Finger, 1) << "solutions number their first finger 1";
    EXPECT_EQ(script.Events()[2].Object, "hero");
    EXPECT_EQ(script.Events()[2].Finger, 2);
    EXPECT_TRUE(script.HasLevelLines());
    EXPECT_FALSE(InputScript::Parse("5:10,20:tap\n", "s.txt").HasLevelLines());

    for (const char* bad :
         {"coords level\n5:key:back\n", "coords level\n0:1,2:begin\n", "coords level\n5:@:begin\n",
          "coords level\n5:@hero:press\n", "coords level\n5:nan,2:begin\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(InputScript::Parse(bad, "s.txt"), tarvel2d::ArgumentException);
    }
}

// The program reads a level line as levelrun reads a line of --touches: the same forms give the same
// touch, and a form levelrun refuses is an error (tap, which presses and lifts, is the script's own).
TEST(InputScriptLevelLinesTest, EveryFormLevelrunTakesAndNoOther) {
    const char* lines[] = {
        "60:300,195:begin", "61:-3.5,1e2:move:2", "62:300,195:end:7", "120:@balloon.tail:begin",
        "121:@hero:move",   "122:@a.b:end:3",     "5:1,2:tap",        "5:@hero:tap:2",
        "0:1,2:begin",      "5:@:begin",          "5:@hero:press",    "5:nan,2:begin",
        "5:1,2:begin:0",    "5:1,2:begin:1:2",    "5:1;2:begin",      "5:1,2",
        "5:inf,2:move",     "x:1,2:begin",        "5:1,:begin",       "5:@hero:begin:x",
    };
    for (const std::string line : lines) {
        SCOPED_TRACE(line);
        const std::optional<LevelRun::TouchStep> step = LevelRun::ParseTouch(line);
        const bool tap = line.find(":tap") != std::string::npos;
        try {
            const InputScript script = InputScript::Parse("coords level\n" + line + "\n", "s.txt");
            ASSERT_EQ(script.Events().size(), 1u);
            const InputScript::Event& event = script.Events()[0];
            EXPECT_TRUE(event.Level);
            if (tap) {
                EXPECT_EQ(event.Phase, "tap");
                continue;
            }
            ASSERT_TRUE(step.has_value()) << "the program took a form levelrun refuses";
            EXPECT_EQ(event.Frame, step->Frame);
            EXPECT_EQ(event.Object, step->Object);
            EXPECT_EQ(event.X, step->Point.X);
            EXPECT_EQ(event.Y, step->Point.Y);
            EXPECT_EQ(event.Phase, step->Phase);
            EXPECT_EQ(event.Finger, step->Finger);
        } catch (const tarvel2d::ArgumentException& error) {
            EXPECT_FALSE(step.has_value()) << "the program refused a form levelrun takes: " << error.what();
            EXPECT_NE(std::string(error.what()).find("s.txt, line 2"), std::string::npos) << error.what();
        }
    }
}

// Every solution of the pack reads as the lines of an input script, touch for touch.
TEST(InputScriptLevelLinesTest, EverySolutionOfThePackReads) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels")) {
        if (entry.path().extension() != ".touches")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const std::string text = ReadAll(entry.path());
        const std::vector<LevelRun::TouchStep> steps = LevelRun::ParseSolution(text, entry.path().string());
        const InputScript script = InputScript::Parse("coords level\n" + text, entry.path().string());
        ASSERT_EQ(script.Events().size(), steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(script.Events()[i].Object, steps[i].Object);
            EXPECT_EQ(script.Events()[i].Frame, steps[i].Frame);
        }
    }
    EXPECT_GT(files, 100);
}

} // namespace
} // namespace lumbrix::test::pack
