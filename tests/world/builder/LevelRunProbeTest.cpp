// The levelrun probe on the sample level 1004 and on levels it must refuse.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "tests/support/HangGuard.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the built levelrun program as a shell command on level files and checks what it prints.
// Probe runs one command with stdout and stderr sent to files in a temporary folder and returns
// the exit code with both texts. Line picks the first output line with a given prefix, and Values
// turns that line's key=number words into a map, so each test reads a body's or joint's numbers by
// key. The tests cover the sample level's settled state and sameness between runs, the view tree
// for each chapter, and the exit codes and messages for bad levels and bad arguments.
const fs::path Build(LUMBRIX_BUILD_DIR);
const fs::path Sample = Build / "Assets/Content/Levels/level1004iPhone.xml";

// One probe run: the exit code, or -1 when the program did not exit normally, with everything it
// wrote to stdout and stderr.
struct ProbeRun {
    int Code;
    std::string Out;
    std::string Err;
};

ProbeRun Probe(const std::string& arguments) {
    lumbrix::test::TempFolder folder;
    const fs::path out = folder.Path() / "out.txt";
    const fs::path err = folder.Path() / "err.txt";
    // The program path and output files go in single quotes so paths with spaces stay one shell
    // word; arguments are pasted in as they are, so callers quote their own file paths.
    const std::string command = lumbrix::test::HangGuard() + "'" + (Build / "levelrun").string() + "' " + arguments + " > '" +
                                out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    // Both files are read before the return completes, while the folder still exists; the folder
    // goes away once Probe returns.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lumbrix::test::ReadAll(out),
            lumbrix::test::ReadAll(err)};
}

// The numbers after "key=" on a line, by key.
std::map<std::string, float> Values(const std::string& line) {
    std::map<std::string, float> values;
    std::istringstream words(line);
    // Words are split on whitespace, and a repeated key keeps its last value.
    for (std::string word; words >> word;) {
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos)
            continue;
        // std::stof throws on text that is not a number, so such values leave no entry: the ground
        // line below gives x, y and angle as 0 while object=- and view=- are dropped.
        try {
            values[word.substr(0, eq)] = std::stof(word.substr(eq + 1));
        } catch (const std::exception&) {
        }
    }
    return values;
}

// The line that starts with the prefix.
std::string Line(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    // Only the first matching line counts; no match gives an empty string, whose Values map is
    // empty, so a later at() throws and fails the test.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            return line;
    return "";
}

TEST(LevelRunProbe, TheSampleSettlesAsBuilt) {
    const ProbeRun run = Probe("--frames 300 '" + Sample.string() + "'");
    ASSERT_EQ(run.Code, 0) << run.Err;
    // Each prefix ends in a space so that one body's name cannot match the start of a longer name.
    const auto ball = Values(Line(run.Out, "body ball "));
    EXPECT_GE(ball.at("y"), 2.2f);
    EXPECT_LE(ball.at("y"), 2.45f);
    const auto crate = Values(Line(run.Out, "body crate "));
    const auto ghost = Values(Line(run.Out, "body ghost "));
    EXPECT_GT(crate.at("y"), 2.4f);
    EXPECT_LT(ghost.at("y"), 2.2f) << "the ghost falls through the crate";
    EXPECT_LT(std::abs(ghost.at("x") - crate.at("x")), 1.0f) << "and lies inside it";
    const auto bar = Values(Line(run.Out, "body bar "));
    EXPECT_NEAR(bar.at("x"), 30.0f, 0.02f);
    EXPECT_NEAR(bar.at("y"), 10.0f, 0.02f);
    EXPECT_GT(bar.at("angle"), 3.0f);
    EXPECT_NEAR(Values(Line(run.Out, "body plank ")).at("angle"), 0.0f, 0.05f);
    const auto pebble = Values(Line(run.Out, "body pebble "));
    EXPECT_GE(pebble.at("y"), 1.9f);
    EXPECT_LE(pebble.at("y"), 2.1f);

    EXPECT_EQ(Line(run.Out, "body ground "),
              "body ground static x=0.0000 y=0.0000 angle=0.0000 object=- view=-");
    // The crate line must carry its object class and view, and some fixture somewhere must print
    // this filter.
    EXPECT_NE(Line(run.Out, "body crate ").find("object=BodyClip view=chapter4/McEggView0"),
              std::string::npos);
    EXPECT_NE(run.Out.find("category=4 mask=1 group=0"), std::string::npos);
    EXPECT_NE(Line(run.Out, "joint barPin revolute ground bar ").find("motor=on speed=2.0000"),
              std::string::npos);
    EXPECT_NE(
        Line(run.Out, "joint plankPin revolute ground plank ").find("limits=on lower=0.0000 upper=0.0000"),
        std::string::npos);
    // An unknown item key and an unknown clip type only leave trace lines on stderr; the run still
    // exits 0, as asserted above.
    EXPECT_NE(run.Err.find("trace: Item Not Processed `fooBar` \n"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("trace: type not found NoSuchClip\n"), std::string::npos) << run.Err;

    // A second full run must print exactly the same text.
    EXPECT_EQ(Probe("--frames 300 '" + Sample.string() + "'").Out, run.Out) << "the same on every run";
    // The tree too, on a level whose grass sways in the wind.
    const fs::path grassy = Build / "Assets/Content/Levels/level23iPhone.xml";
    const std::string grass = "--frames 60 --tree '" + grassy.string() + "'";
    // Two 60-frame runs of the grass level must print the same tree.
    EXPECT_EQ(Probe(grass).Out, Probe(grass).Out) << "the tree the same on every run";
}

TEST(LevelRunProbe, TheTreeShowsEachChaptersViews) {
    // An empty option runs the default chapter; each listed node line must appear at the start of
    // an output line, after an indent of two spaces.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"",
         {"node Sprite chapter4/McEggView0 layer=12 ",
          "node Sprite chapter6/McChapter6Foreground layer=12 "}},
        {"--chapter 5", {"node Sprite newFriend/McEggView0_7 layer=12 "}},
        {"--chapter 1", {"node Sprite chapter2/McStoneView8 layer=12 "}},
    };
    for (const auto& [option, lines] : cases) {
        const ProbeRun run = Probe(std::string(option) + " --tree '" + Sample.string() + "'");
        ASSERT_EQ(run.Code, 0) << run.Err;
        for (const std::string& line : lines)
            EXPECT_NE(run.Out.find("\n  " + line), std::string::npos) << option << ": " << line << "\n"
                                                                      << run.Out;
    }
}

// Each case writes a minimal level with one group holding one polygon item: wedge has two points,
// flat has three on the x axis.
TEST(LevelRunProbe, DegeneratePolygonsFailNamingTheItem) {
    lumbrix::test::TempFolder folder;
    const std::pair<const char*, const char*> cases[] = {
        {"wedge",
         "<__0 __type__=\"FlashPoint\" x=\"0\" y=\"0\"/><__1 __type__=\"FlashPoint\" x=\"1\" y=\"0\"/>"},
        {"flat",
         "<__0 __type__=\"FlashPoint\" x=\"0\" y=\"0\"/><__1 __type__=\"FlashPoint\" x=\"1\" y=\"0\"/>"
         "<__2 __type__=\"FlashPoint\" x=\"2\" y=\"0\"/>"},
    };
    for (const auto& [id, vertices] : cases) {
        const fs::path file = folder.Path() / (std::string(id) + ".xml");
        // The temporary stream is flushed and closed at the end of this full expression, before
        // Probe reads the file.
        std::ofstream(file)
            << "<level __type__=\"Level\"><items __type__=\"NSMutableArray\">"
               "<__0 __type__=\"NSMutableDictionary\"><children __type__=\"NSMutableArray\">"
               "<__0 __type__=\"NSMutableDictionary\"><position __type__=\"FlashPoint\" x=\"5\" y=\"5\"/>"
               "<vertices __type__=\"NSMutableArray\">"
            << vertices << "</vertices><config __type__=\"NSMutableDictionary\" type=\"polygon\" id=\"" << id
            << "\"/></__0></children></__0></items>"
               "<levelProperties __type__=\"NSMutableDictionary\" width=\"1280\" height=\"720\"/>"
               "</level>";
        const ProbeRun run = Probe("'" + file.string() + "'");
        EXPECT_EQ(run.Code, 1) << id;
        // rfind at position 0 checks that stderr begins with the file path, then the item's id,
        // kind and key.
        EXPECT_EQ(run.Err.rfind(file.string() + ": Item `" + id + "` (polygon): Hashtable key `vertices`", 0),
                  0u)
            << run.Err;
        EXPECT_EQ(run.Out, "");
    }
    // A frame count that is not a number and a missing file exit with 2, unlike the load failures
    // above, which exit with 1; --help exits 0 and prints the usage on stdout.
    EXPECT_EQ(Probe("--frames x '" + Sample.string() + "'").Code, 2);
    EXPECT_EQ(Probe("").Code, 2);
    const ProbeRun help = Probe("--help");
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("Usage: levelrun [--frames N] [--chapter C] [--tree] <file.xml>"),
              std::string::npos);
}

} // namespace
