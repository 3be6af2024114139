// Solution lines: the frames of 1/60 s mapped to another frame time, and the input script's level
// lines after "coords level".

#include "engine/util/Exceptions.h"
#include "level/headless/SolutionFrames.h"
#include "platform/host/InputScript.h"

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

} // namespace
} // namespace lumbrix::test::pack
