// leveldump: shows what a level file holds, or why it is refused. See Usage below.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "content/levels/Hashtable.h"
#include "content/levels/LevelDump.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/TypeName.h"
#include "config/LumbrixConfig.h"

using namespace lumbrix;
namespace Invariant = tarvel2d::Invariant;

namespace {

// The text of --help, also printed after every command-line error.
constexpr const char* Usage =
    R"(Usage:
  leveldump <file.xml>
      Reads a level file and prints one line per value below "items" and "levelProperties", in
      file order: "path = value", list indexes as path segments. A value is null, "text" (with
      '"', '\' and control characters escaped), point(X, Y) in the shortest text that reads back
      to the same float, or list[n] / table[n] followed by the lines of its members.
  leveldump --lookup <file.xml> <table> <path>
      Reads the value at a key path of one table of the level, <table> being levelProperties or
      items/<group>/children/<item>, and prints six lines: GetObject(required), GetObject(optional),
      GetFloat, GetInt, GetUInt and GetShort, each followed by the value (as above) or by
      "error <kind>: <message>".
  leveldump --bucket <width> <height>
      Prints the aspect-ratio bucket of a window of that size: its folder name in double quotes, a
      space and its ratio.
  leveldump --help
      Prints this text.

A file that is refused prints nothing on standard output and "<file>: <message>" on standard error,
and ends with exit code 1. A bad command line ends with exit code 2.
)";

// Prints the message and the usage on standard error, and returns exit code 2 for main to pass on.
int BadCommandLine(const std::string& message) {
    std::cerr << "leveldump: " << message << "\n" << Usage;
    return 2;
}

// The level of a file, or nullptr after reporting why it is refused.
std::shared_ptr<Level> ReadLevel(const std::string& file) {
    try {
        std::ifstream stream(file, std::ios::in | std::ios::binary);
        // A file that cannot be opened is reported through the same catch as a refused level.
        if (!stream.is_open())
            throw tarvel2d::FileNotFoundException("The file cannot be opened.", file);
        return LevelXmlReader::Read(stream);
    } catch (const std::exception& error) {
        std::cerr << file << ": " << error.what() << "\n";
        return nullptr;
    }
}

// Runs one read and returns its text, or the error line described in Usage when it throws, so one
// failing getter does not stop the others.
std::string Attempt(const std::function<std::string()>& read) {
    try {
        return read();
    } catch (const std::exception& error) {
        // typeid of the caught reference names the thrown exception's own type, not
        // std::exception.
        return "error " + tarvel2d::ShortTypeName(typeid(error)) + ": " + error.what();
    }
}

// The table that "levelProperties" or "items/<g>/children/<i>" names, or nullptr.
std::shared_ptr<Hashtable> FindTable(const Level& level, const std::string& name) {
    if (name == "levelProperties")
        return level.LevelProperties;
    const std::string prefix = "items/";
    const std::string middle = "/children/";
    const std::size_t split = name.find(middle);
    // The name must start with "items/" and contain "/children/"; for "items/2/children/5" the
    // group is 2 and the item is 5. The split is taken at the first "/children/".
    if (name.rfind(prefix, 0) != 0 || split == std::string::npos)
        return nullptr;
    int group = 0;
    int item = 0;
    // Both indexes must parse as whole numbers of zero or more, and the group index must lie
    // within the level's item groups.
    if (!Invariant::TryParseInt(name.substr(prefix.size(), split - prefix.size()), group) ||
        !Invariant::TryParseInt(name.substr(split + middle.size()), item) || group < 0 || item < 0 ||
        static_cast<std::size_t>(group) >= level.Items->size())
        return nullptr;
    // A group that is not a table, has no children, or whose children are not a list gives
    // nullptr.
    auto groupTable = AsHashtable((*level.Items)[static_cast<std::size_t>(group)]);
    const LevelValue* children = groupTable ? groupTable->Find("children") : nullptr;
    auto list = children != nullptr ? AsList(*children) : nullptr;
    // An item index past the end of the children list, or an item that is not a table, gives
    // nullptr.
    if (!list || static_cast<std::size_t>(item) >= list->size())
        return nullptr;
    return AsHashtable((*list)[static_cast<std::size_t>(item)]);
}

int Dump(const std::string& file) {
    std::shared_ptr<Level> level = ReadLevel(file);
    if (!level)
        return 1;
    std::cout << LevelDump::Dump(*level);
    return 0;
}

// Each of the six getters runs on the same path in its own Attempt, so once the table is found the
// output always has six lines.
int Lookup(const std::string& file, const std::string& tableName, const std::string& path) {
    std::shared_ptr<Level> level = ReadLevel(file);
    if (!level)
        return 1;
    // An unknown table name is treated like a refused file: a message on standard error and exit
    // 1.
    std::shared_ptr<Hashtable> table = FindTable(*level, tableName);
    if (!table) {
        std::cerr << file << ": The level has no table '" << tableName << "'.\n";
        return 1;
    }
    std::cout << "GetObject(required): "
              << Attempt([&] { return LevelDump::ValueText(table->GetObject(path, true)); }) << "\n"
              << "GetObject(optional): "
              << Attempt([&] { return LevelDump::ValueText(table->GetObject(path, false)); }) << "\n"
              << "GetFloat: " << Attempt([&] { return Invariant::FormatFloat(table->GetFloat(path)); })
              << "\n"
              << "GetInt: " << Attempt([&] { return std::to_string(table->GetInt(path)); }) << "\n"
              << "GetUInt: " << Attempt([&] { return std::to_string(table->GetUInt(path)); }) << "\n"
              << "GetShort: " << Attempt([&] { return std::to_string(table->GetShort(path)); }) << "\n";
    return 0;
}

// Width and height may be fractional; if either one is not a number, it is a bad command line.
int Bucket(const std::string& widthText, const std::string& heightText) {
    float width = 0;
    float height = 0;
    if (!Invariant::TryParseFloat(widthText, width) || !Invariant::TryParseFloat(heightText, height))
        return BadCommandLine("--bucket takes a width and a height.");
    const AspectRatio& bucket = LumbrixConfig::ChooseAspectRatio(width, height);
    std::cout << LevelDump::Quote(bucket.Name) << " " << Invariant::FormatFloat(bucket.Ratio) << "\n";
    return 0;
}

} // namespace

// Each command is matched on its exact argument count, so any extra argument makes a bad command
// line.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage;
        return 0;
    }
    // A single argument is taken as a file unless it starts with "--", so "-x" is read as a file
    // name.
    if (args.size() == 1 && args[0].rfind("--", 0) != 0)
        return Dump(args[0]);
    if (args.size() == 4 && args[0] == "--lookup")
        return Lookup(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == "--bucket")
        return Bucket(args[1], args[2]);
    return BadCommandLine("unexpected arguments.");
}
