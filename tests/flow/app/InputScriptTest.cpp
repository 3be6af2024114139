/*
 * Parses input scripts of timed events and checks their rules. Valid lines yield touch, key,
 * focus, shot and tree events, while comments and blank lines are skipped. Each malformed line is
 * rejected with an error naming the file and line, and a file that is missing or larger than
 * MaxBytes cannot be loaded.
 */
#include "platform/host/InputScript.h"
#include "engine/util/Exceptions.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lumbrix::test::app {

TEST(InputScriptTest, ReadsEveryKindOfEventAndSkipsCommentsAndBlankLines) {
    const InputScript script = InputScript::Parse("# a run\n\n5:100.5,20:begin\n6:110,20:move:2\n7:1,2:tap\n"
                                                  "8:key:f5\n9:focus:gained\n10:shot:a.png\n10:tree:a.json\n",
                                                  "s.txt");
    // The comment and blank lines are dropped, leaving seven events. The shot and tree lines count
    // as events too.
    ASSERT_EQ(script.Events().size(), 7u);
    const InputScript::Event& begin = script.Events()[0];
    EXPECT_EQ(begin.Frame, 5);
    EXPECT_FLOAT_EQ(begin.X, 100.5f);
    EXPECT_EQ(begin.Phase, "begin");
    // A touch line without a finger field gets finger 0. The "move:2" line sets finger 2.
    EXPECT_EQ(begin.Finger, 0);
    EXPECT_EQ(script.Events()[1].Finger, 2);
    EXPECT_EQ(script.Events()[3].KeyCode, SDLK_F5);
    EXPECT_TRUE(script.Events()[4].Gained);
    EXPECT_EQ(script.ShotsAt(10), std::vector<std::string>{"a.png"});
    EXPECT_TRUE(script.ShotsAt(9).empty());
    EXPECT_EQ(script.TreesAt(10), std::vector<std::string>{"a.json"});
}

TEST(InputScriptTest, BadLinesNameTheFileAndTheLine) {
    const char* bad[] = {
        "x:key:back",    "-1:key:back",        "3:key:space",
        "3:focus:maybe", "3:shot:../up.png",   "3:shot:a/b.png",
        "3:shot:.png",   "3:shot:picture.jpg", "3:1,2:press",
        "3:1;2:begin",   "3:1,2:begin:-1",     "3:1,2:begin:1:2",
        "3:key",         "3:tree:a.png",       "3:tree:../a.json",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        try {
            InputScript::Parse(std::string("# first\n") + line + "\n", "s.txt");
            ADD_FAILURE() << "accepted";
        } catch (const tarvel2d::ArgumentException& error) {
            EXPECT_NE(std::string(error.what()).find("s.txt, line 2"), std::string::npos) << error.what();
        }
    }
}

TEST(InputScriptTest, AFileLargerThanAMegabyteOrMissingIsRefused) {
    TempFolder folder;
    const auto big = folder.Path() / "big.txt";
    {
        std::ofstream out(big);
        const std::string line = "# padding padding padding padding padding padding padding\n";
        // Writing continues until the byte count passes MaxBytes, so the file ends strictly larger
        // than the limit.
        for (std::size_t written = 0; written <= InputScript::MaxBytes; written += line.size())
            out << line;
    }
    EXPECT_THROW(InputScript::Load(big.string()), tarvel2d::ArgumentException);
    EXPECT_THROW(InputScript::Load((folder.Path() / "none.txt").string()), tarvel2d::ArgumentException);
}

} // namespace lumbrix::test::app
