// clipgallery: the clip catalog seen from outside. Lists what each name makes, or draws every name the
// game loads on one contact sheet.
#include "game/Kinds.h"
#include "ClipGallery.h"

#include "content/trace/DiagnosticTrace.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* Help =
    "Usage: clipgallery --list [names...]\n"
    "       clipgallery --sheet <out.png>\n"
    "\n"
    "Runs from the build folder, reading the placeholder content in Assets/Content.\n"
    "\n"
    "  --list [names...]  One line per name, made through the clip catalog:\n"
    "                       <name> <kind> <path> <node type> [<instance>=<type>:<path> ...]\n"
    "                     kind is Sprite, MovieClip or Generated; generated classes list their\n"
    "                     members in order. An unknown name prints \"<name> unknown - Node\", and its\n"
    "                     first request writes \"trace: Cannot find <name>\" on standard error.\n"
    "                     Without names, every catalog name in ordinal order.\n"
    "  --sheet <out.png>  Draws every catalog name, every asset loaded by path and every rope\n"
    "                     texture on a labelled grid (24 columns of 128 x 148 pixel cells, in that\n"
    "                     order; animations at their first frame) and prints the cell count.\n"
    "  --help             This text.\n"
    "\n"
    "Output is the same on every run.\n";

} // namespace

// The offscreen GL library keeps a few records per context until the process ends; its bookkeeping,
// not a leak of ours (sanitized builds only read this).
extern "C" const char* __lsan_default_suppressions() {
    // One pattern per line, each "leak:" followed by a library name that LeakSanitizer matches
    // against the stack of a reported leak.
    return "leak:libOSMesa.so\nleak:libglapi.so\nleak:libLLVM\nleak:libvulkan_\nleak:libVkLayer_\n";
}

// Keeps the sanitizer from printing which suppressions matched, so a clean run writes nothing
// extra.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// Exit codes: 0 on success, 2 for missing or unknown arguments, 1 when a command throws.
int main(int argc, char** argv) {
    // Runs first, before any command touches the catalog.
    lumbrix::RegisterKinds();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Trace messages such as "Cannot find <name>" go to standard error, apart from the listing on
    // standard output.
    lumbrix::DiagnosticTrace::SetSink(lumbrix::DiagnosticTrace::StandardError());
    try {
        if (args.empty() || args[0] == "--help" || args[0] == "-h") {
            std::cout << Help;
            // No arguments at all is a usage error and exits 2 after the help text; an explicit
            // --help or -h exits 0.
            return args.empty() ? 2 : 0;
        }
        if (args[0] == "--list") {
            // The words after --list become the names; none means every catalog name.
            lumbrix::ClipGallery::List({args.begin() + 1, args.end()}, std::cout);
            std::cout.flush();
            return 0;
        }
        // --sheet needs exactly one path; alone or with more words it falls through to the
        // unknown-arguments error.
        if (args[0] == "--sheet" && args.size() == 2) {
            auto cells = lumbrix::ClipGallery::Sheet(args[1]);
            std::cout << "sheet: " << cells.size() << " cells written to " << args[1] << '\n';
            return 0;
        }
        std::cerr << "clipgallery: unknown arguments; see --help\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "clipgallery: " << error.what() << '\n';
        return 1;
    }
}
