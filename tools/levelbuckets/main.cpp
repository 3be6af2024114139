// levelbuckets: writes every master level of tools/levels (and its solution) into the level folder of
// each aspect-ratio bucket, laid out for the bucket's height with the table's corrections. See Help.
#include "BucketLayout.h"
#include "BucketTable.h"

#include "progress/LevelNumbers.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace lumbrix::levelbuckets;
namespace fs = std::filesystem;

namespace {

// Printed for --help or -h as soon as that argument is reached, and main then exits 0.
constexpr const char* Help =
    "Usage: lumbrix_levelbuckets --table FILE --levels DIR --solutions DIR MASTER.xml...\n"
    "\n"
    "Lays out each master level (a 1066 x 640 level<N>iPhone.xml) for the three aspect-ratio buckets\n"
    "and writes it to DIR/level<N>iPhone.xml (640 high), DIR/16X9/ (600 high) and DIR/4X3/ (750 high);\n"
    "its solution level<N>.touches beside the master goes to the solutions DIR's same folders, moved\n"
    "with the level. A level of another size is copied as it is. The table (tools/levels/buckets.txt)\n"
    "holds the corrections a level needs in a bucket beyond the bucket's rule (docs/LEVELS.md).\n"
    "Writes DIR/layouts.txt beside the solutions: one line per level and bucket, \"<level> <bucket>\n"
    "shift=<px> fills=<n>\". Any object, hint or solution touch outside the shown area, or a table\n"
    "line that does not apply, is printed naming the file, the bucket and the item, and the exit code\n"
    "is 1 (nothing is written); bad arguments exit 2.\n";

// Reads the whole file as bytes. A file that cannot be opened becomes a runtime_error, which
// main's catch turns into exit 1.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error(path.string() + " cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes only a changed file, so what reads it is not made again for nothing.
void WriteFile(const fs::path& path, const std::string& text) {
    // An error while checking whether the file exists is ignored and the file is treated as
    // absent, so it gets written.
    std::error_code ignored;
    if (fs::exists(path, ignored)) {
        std::ifstream old(path, std::ios::binary);
        std::ostringstream current;
        current << old.rdbuf();
        if (current.str() == text)
            return;
    }
    // Missing bucket folders are made first. The stream's state after the write tells whether
    // anything failed.
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file)
        throw std::runtime_error(path.string() + " cannot be written");
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path table;
    fs::path levels;
    fs::path solutions;
    std::vector<fs::path> masters;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Help;
            return 0;
        }
        // A valued option takes the next argument whatever it is, even one starting with '-'. An
        // option given twice keeps its last value.
        const bool valued = arg == "--table" || arg == "--levels" || arg == "--solutions";
        // For example, "--table" as the last argument exits 2.
        if (valued && i + 1 >= args.size()) {
            std::cerr << "levelbuckets: " << arg << " needs a value; see --help\n";
            return 2;
        }
        if (arg == "--table")
            table = args[++i];
        else if (arg == "--levels")
            levels = args[++i];
        else if (arg == "--solutions")
            solutions = args[++i];
        else if (!arg.empty() && arg[0] == '-') {
            // Any other argument starting with '-', even "-" alone, is refused; an empty argument
            // counts as a master.
            std::cerr << "levelbuckets: unknown option " << arg << "; see --help\n";
            return 2;
        } else
            masters.emplace_back(arg);
    }
    // All three paths and at least one master are needed.
    if (table.empty() || levels.empty() || solutions.empty() || masters.empty()) {
        std::cerr << "levelbuckets: --table, --levels, --solutions and a master are needed; see --help\n";
        return 2;
    }

    try {
        // A bad table line throws here, before any level is read.
        const BucketTable corrections = BucketTable::Load(table.string());
        // regex_match needs the whole file name to match: "level12iPhone.xml" gives 12, and
        // "xlevel12iPhone.xml" is refused.
        const std::regex name(R"(level(\d+)iPhone\.xml)");
        std::vector<std::string> errors;
        std::vector<std::pair<fs::path, std::string>> outputs;
        std::string report;
        std::set<int> seen;
        for (const fs::path& master : masters) {
            std::smatch match;
            const std::string file = master.filename().string();
            // A misnamed master is noted and skipped, and the run goes on so that every other
            // problem is found before it exits.
            if (!std::regex_match(file, match, name)) {
                errors.push_back(master.string() + ": a master is named level<N>iPhone.xml");
                continue;
            }
            // The match holds only digits, so stoi fails only on a number too large for int, and
            // that throws into the catch.
            const int number = std::stoi(match[1]);
            seen.insert(number);
            const std::string text = ReadFile(master);
            // The solution lies beside the master as level<N>.touches.
            const fs::path solutionFile = master.parent_path() / ("level" + std::to_string(number) + ".touches");
            std::optional<std::string> solution;
            // Without a solution file the level is laid out alone and no solution output is
            // queued.
            if (fs::exists(solutionFile))
                solution = ReadFile(solutionFile);
            // Each master is laid out once per bucket with only that bucket's corrections for this
            // level. Every result is queued rather than written, so an error anywhere leaves all
            // the files untouched.
            for (const Bucket& bucket : Bucket::All()) {
                const BucketLayout::Result made =
                    BucketLayout::Make(text, master.string(), bucket, corrections.For(number, bucket.Name), solution,
                                       lumbrix::LevelNumbers::ChapterOf(number).value_or(0));
                errors.insert(errors.end(), made.Errors.begin(), made.Errors.end());
                outputs.emplace_back(levels / bucket.Name / file, made.Level);
                if (solution)
                    outputs.emplace_back(solutions / bucket.Name / solutionFile.filename(), made.Solution);
                // The shift is truncated toward zero in the report: 12.7 shows as 12, and -3.5 as
                // -3.
                report += std::to_string(number) + " " + bucket.Label() + " shift=" +
                          std::to_string(static_cast<int>(made.Shift)) + " fills=" + std::to_string(made.Fills) + "\n";
            }
        }
        // A correction for a level that is not among the given masters is an error, so table lines
        // that match nothing are reported.
        for (const Correction& correction : corrections.All())
            if (!seen.contains(correction.Level))
                errors.push_back(correction.Where + ": there is no master level" + std::to_string(correction.Level) +
                                 "iPhone.xml");
        // Any error stops the run before a single file is written.
        if (!errors.empty()) {
            for (const std::string& error : errors)
                std::cerr << "levelbuckets: " << error << '\n';
            std::cerr << "levelbuckets: " << errors.size()
                      << " problem(s); move the level or add a correction to " << table.string()
                      << " (docs/LEVELS.md)\n";
            return 1;
        }
        // Files are written only now, and each one only if its text changed.
        for (const auto& [path, text] : outputs)
            WriteFile(path, text);
        // Written every run: the build's stamp.
        std::ofstream(solutions / "layouts.txt", std::ios::binary | std::ios::trunc) << report;
    } catch (const std::exception& error) {
        // An exception from reading a file, parsing the table, laying out a level or writing a
        // file ends the run here with exit 1. Files already written before a failing write stay
        // written.
        std::cerr << "levelbuckets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
