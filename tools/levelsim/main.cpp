// levelsim: how alike level files are by their items. See Help below.
#include "tools/levelsim/LevelLikeness.h"

#include "content/levels/LevelFileError.h"
#include "engine/util/Invariant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Printed when --help or -h appears, unless an earlier argument has already ended the run with
// exit code 2.
constexpr const char* Help =
    "Usage: levelsim [--min S] <a.xml> <b.xml> [more.xml ...]\n"
    "\n"
    "Scores how alike each pair of the level files is by their items: each item's kind (its clipType,\n"
    "else \"static polygon\" or \"static circle\") and its place (a rope's start), hints left out. One\n"
    "layout is laid over the other as it is and mirrored left to right, each shifted so that a pair of\n"
    "like items of their rarest shared kind meet; a half of a level (its items left or right of its\n"
    "middle, when it has at least 6) is laid over the other level and its halves too. An overlay\n"
    "scores the items that meet (same kind, within 45 pixels, each used once) over the larger count;\n"
    "a pair's likeness is its best overlay's score, from 0 to 1.\n"
    "\n"
    "Prints one line a pair whose likeness is at least S (default 0), most alike first:\n"
    "  likeness <a> <b> <score, 2 decimals> (<how: as is|mirrored, halves, shift>)\n"
    "A file that cannot be read prints \"<file>: <message>\" on standard error and exits 1; a bad\n"
    "command line exits 2.\n";

// Prints the complaint and returns 2 for main to return.
int Usage(const std::string& message) {
    std::cerr << "levelsim: " << message << "; see --help\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    float least = 0.0f;
    // Arguments are read left to right: an unknown option or a bad --min before --help exits 2
    // before the help is reached.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Help;
            return 0;
        }
        if (arg == "--min") {
            // The value must parse as a finite number. A later --min replaces an earlier one, and
            // a value of 0 or below keeps every pair.
            if (i + 1 >= argc || !tarvel2d::Invariant::TryParseFloat(argv[i + 1], least) || !std::isfinite(least))
                return Usage("--min takes a score");
            ++i;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() < 2)
        return Usage("two level files or more");
    std::vector<lumbrix::LevelLikeness::Layout> layouts;
    // Every file is read before any comparison; the first unreadable one exits 1 and nothing is
    // printed to standard output.
    try {
        for (const std::string& file : files)
            layouts.push_back(lumbrix::LevelLikeness::Read(file));
    } catch (const std::exception& error) {
        std::cerr << lumbrix::LevelFileError::Describe(error) << '\n';
        return 1;
    }
    struct Line {
        float Value;
        std::string Text;
    };
    std::vector<Line> lines;
    // Each unordered pair is compared once with the earlier file as A, so 4 files make 6
    // comparisons.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        for (std::size_t j = i + 1; j < layouts.size(); ++j) {
            const lumbrix::LevelLikeness::Score score = lumbrix::LevelLikeness::Compare(layouts[i], layouts[j]);
            if (score.Value < least)
                continue;
            char value[16];
            // Only the printed score is rounded; the filter and sort use the full value.
            std::snprintf(value, sizeof value, "%.2f", static_cast<double>(score.Value));
            lines.push_back({score.Value, "likeness " + files[i] + " " + files[j] + " " + value + " (" +
                                              score.How + ")"});
        }
    }
    // The stable sort keeps file-pair order among equal scores, so the output is the same on every
    // run.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& x, const Line& y) { return x.Value > y.Value; });
    for (const Line& line : lines)
        std::cout << line.Text << '\n';
    return 0;
}
