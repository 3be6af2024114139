// levelsheet: every level of the pack at its first frame on one labelled contact sheet.
#include "game/Kinds.h"
#include "LevelSheet.h"

#include "content/levels/LevelFileError.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

// Printed for --help or -h given as the only argument.
constexpr const char* Help =
    "Usage: levelsheet OUT.png\n"
    "\n"
    "Draws every level of the level pack, in the order of the level table (chapter by chapter, slot\n"
    "by slot) and then the final level 169, as the game draws its first frame in a 1280 x 720 window\n"
    "on the software canvas, each shrunk to a 256 x 144 tile labelled \"<chapter>-<slot> level <file>\"\n"
    "(\"final level 169\"), ten tiles a row, and writes the sheet as OUT.png. The levels are read from\n"
    "Assets/Content/Levels beside the program; a level not written yet gets a dark red tile labelled\n"
    "\"... missing\". Prints \"<n> levels, <m> missing\". A level that cannot be read or built prints\n"
    "\"<file>: <message>\" on standard error and exits 1; bad arguments exit 2.\n";

// The offscreen GL library keeps a few records per context until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads this string at startup. Each line suppresses leaks whose stack passes
    // through a library matching that name.
    return "leak:libOSMesa.so\nleak:libglapi.so\nleak:libLLVM\nleak:libvulkan_\nleak:libVkLayer_\n";
}

} // namespace

// Kinds are registered before any level can be built, including the ones behind --help.
int main(int argc, char** argv) {
    lumbrix::RegisterKinds();
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << Help;
        return 0;
    }
    // Any other count of arguments, or a first argument starting with '-', exits 2. An output path
    // that begins with a dash cannot be given.
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "levelsheet: one output file; see --help\n";
        return 2;
    }
    try {
        const auto tiles = lumbrix::LevelSheet::Write(argv[1]);
        int missing = 0;
        // Missing tiles are counted from the returned tiles; no level was built for them.
        for (const auto& tile : tiles)
            missing += tile.Missing ? 1 : 0;
        std::cout << tiles.size() << " levels, " << missing << " missing\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << lumbrix::LevelFileError::Describe(error) << '\n';
        return 1;
    }
}
