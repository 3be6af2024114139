/*
 * Runs the leveldump program through the shell with HangGuard's prefix, captures stdout and stderr
 * in temporary files and checks them. The sample level must dump alike from each aspect folder,
 * altered files must be refused with one message, lookups report every getter, window sizes get
 * named buckets and bad command lines exit with 2. Quote and Escape are tested directly as well.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "content/levels/LevelDump.h"
#include "tests/support/HangGuard.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"

using lumbrix::LevelDump;

namespace {

namespace fs = std::filesystem;

// Programs and assets are found under the build directory that the build supplies.
const fs::path Build(LUMBRIX_BUILD_DIR);
const fs::path Sample = Build / "Assets/Content/Levels/level1001iPhone.xml";

// Code is the exit status, or -1 when the program did not exit normally.
struct ProbeRun {
    int Code;
    std::string Out;
    std::string Err;
};

// Runs the probe with the arguments (already quoted) and keeps what it printed.
ProbeRun Probe(const std::string& arguments) {
    // The output files live in a fresh temporary folder for each run, so runs cannot read each
    // other's output.
    lumbrix::test::TempFolder folder;
    const fs::path out = folder.Path() / "out.txt";
    const fs::path err = folder.Path() / "err.txt";
    // The program and output paths are single-quoted here; arguments are pasted unchanged, so
    // callers quote paths with Quoted.
    const std::string command = lumbrix::test::HangGuard() + "'" + (Build / "leveldump").string() + "' " + arguments + " > '" +
                                out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    // WIFEXITED is false when the process ended by a signal, and that case reports -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lumbrix::test::ReadAll(out),
            lumbrix::test::ReadAll(err)};
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The 16X9 and 4X3 folders hold the same level, whose dump must match the top folder's byte for
// byte.
TEST(LevelDumpProbe, DumpsTheSampleAlikeFromEveryAspectFolder) {
    const ProbeRun run = Probe(Quoted(Sample));
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    for (const char* line :
         {"levelProperties/Width = \"1280\"\n", "items/0/children/0/position = point(21.33, 1)\n",
          "items/0/children/1/config/id = \"ball\"\n"})
        EXPECT_NE(run.Out.find(line), std::string::npos) << line;
    for (const char* bucket : {"16X9", "4X3"})
        EXPECT_EQ(Probe(Quoted(Sample.parent_path() / bucket / Sample.filename())).Out, run.Out) << bucket;
}

TEST(LevelDumpProbe, RefusedFilesPrintOnlyTheFileAndMessage) {
    lumbrix::test::TempFolder folder;
    std::string sample = lumbrix::test::ReadAll(Sample);
    // Each variant swaps the first occurrence of from for to in the sample and writes it under the
    // given name.
    const auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
        std::string text = sample;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        const fs::path path = folder.Path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    // Each file breaks one rule: an unknown member, a comment node, a non-finite number, a
    // negative list index, an index above 1000000, and a file that does not exist.
    const std::pair<fs::path, std::string> cases[] = {
        {variant("foo.xml", "__type__=\"Level\"", "__type__=\"Level\" foo=\"1\""),
         "A Level has no member 'foo' holding a String."},
        {variant("comment.xml", "<items __type__=\"NSMutableArray\">",
                 "<items __type__=\"NSMutableArray\"><!--x-->"),
         "<items> holds a Comment node."},
        {variant("big.xml", "x=\"21.33\"", "x=\"1e39\""),
         "<position>, member 'X': The value '1e39' is not a finite number."},
        {variant("neg.xml", "<__0 __type__=\"FlashPoint\" x=\"-20\"",
                 "<__-1 __type__=\"FlashPoint\" x=\"-20\""),
         "<vertices>, member '-1': The list index is negative."},
        {variant("huge.xml", "<__0 __type__=\"FlashPoint\" x=\"-20\"",
                 "<__2000000000 __type__=\"FlashPoint\" x=\"-20\""),
         "<vertices>, member '2000000000': The list index is above 1000000."},
        {folder.Path() / "missing.xml", "The file cannot be opened."},
    };
    for (const auto& [path, message] : cases) {
        const ProbeRun run = Probe(Quoted(path));
        // A refusal exits with 1, prints nothing on stdout and one line "path: message" on stderr.
        EXPECT_EQ(run.Code, 1) << path;
        EXPECT_EQ(run.Out, "") << path;
        EXPECT_EQ(run.Err, path.string() + ": " + message + "\n");
    }
}

TEST(LevelDumpProbe, LooksUpWithEveryGetter) {
    // A point is not a string, so every number getter reads it as 0.
    EXPECT_EQ(Probe("--lookup " + Quoted(Sample) + " items/0/children/1 position").Out,
              "GetObject(required): point(20, 15)\nGetObject(optional): point(20, 15)\n"
              "GetFloat: 0\nGetInt: 0\nGetUInt: 0\nGetShort: 0\n");
    const std::string notFound =
        "error KeyNotFoundException: Hashtable key `config/zz` not found - at `zz`.\n";
    // Error lines begin with "error", and the optional GetObject prints null where the others
    // fail.
    EXPECT_EQ(Probe("--lookup " + Quoted(Sample) + " items/0/children/1 config/zz").Out,
              "GetObject(required): " + notFound + "GetObject(optional): null\nGetFloat: " + notFound +
                  "GetInt: " + notFound + "GetUInt: " + notFound + "GetShort: " + notFound);
    EXPECT_EQ(Probe("--lookup " + Quoted(Sample) + " levelProperties Width").Out,
              "GetObject(required): \"1280\"\nGetObject(optional): \"1280\"\n"
              "GetFloat: 1280\nGetInt: 1280\nGetUInt: 1280\nGetShort: 1280\n");
    // A table path that does not exist fails the whole run with exit code 1 rather than a
    // per-getter error.
    const ProbeRun missing = Probe("--lookup " + Quoted(Sample) + " items/0/children/9 position");
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Err, Sample.string() + ": The level has no table 'items/0/children/9'.\n");
}

TEST(LevelDumpProbe, NamesTheBucketOfAWindow) {
    // A width of 1450 falls in 4X3, 1460 in no bucket, and 1700 or more in 16X9; each line prints
    // the bucket's name and a ratio.
    EXPECT_EQ(Probe("--bucket 1450 1000").Out, "\"4X3\" 1.4222223\n");
    EXPECT_EQ(Probe("--bucket 1460 1000").Out, "\"\" 1.6666666\n");
    EXPECT_EQ(Probe("--bucket 1700 1000").Out, "\"16X9\" 1.7777778\n");
    EXPECT_EQ(Probe("--bucket 2400 1000").Out, "\"16X9\" 1.7777778\n");
}

TEST(LevelDumpProbe, HelpAndBadCommandLines) {
    // Help exits with 0, while every bad command line exits with 2 and prints nothing on stdout.
    const ProbeRun help = Probe("--help");
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("leveldump --lookup <file.xml> <table> <path>"), std::string::npos);
    for (const char* arguments : {"", "--bucket 12", "--bucket wide 10", "--nonsense x", "a.xml b.xml"}) {
        const ProbeRun run = Probe(arguments);
        EXPECT_EQ(run.Code, 2) << arguments;
        EXPECT_EQ(run.Out, "") << arguments;
    }
}

TEST(LevelDump, QuotesAndEscapesText) {
    EXPECT_EQ(LevelDump::Quote("a\"b\\c\nd\te\r\x01\x7F é"), "\"a\\\"b\\\\c\\nd\\te\\r\\u0001\\u007F é\"");
    EXPECT_EQ(LevelDump::Escape("k\"\n"), "k\"\\n");
}

} // namespace
