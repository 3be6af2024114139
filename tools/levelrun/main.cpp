// levelrun: a level file as the game builds it. Builds the level headless with the game's level
// builder, steps it, and prints the bodies, fixtures and joints it made.
#include "LevelRun.h"

#include "content/DiagnosticTrace.h"
#include "content/levels/LevelFileError.h"
#include "engine/util/Invariant.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* Help =
    "Usage: levelrun [--frames N] [--chapter C] [--tree] <file.xml>\n"
    "\n"
    "Builds a level file with the game's level builder in a running level of chapter C (0-based,\n"
    "default 0; 1 is the black style, 5 the chapter with its own views and physics step) on a\n"
    "headless game reading the content in Assets/Content beside the program, sets the time scale\n"
    "to 1.2 as the game does after loading, and steps N frames (default 0) of 1/60 s.\n"
    "\n"
    "Then prints, numbers with 4 decimals:\n"
    "  level <file> chapter=C frames=N size=<width>x<height>   (pixels)\n"
    "  body <name> <type> x= y= angle= object=<class|-> view=<resource|->\n"
    "      one line per body in the order the bodies joined the world; <name> is \"ground\" for the\n"
    "      level's ground body, else the item id it was made under, else #<n> (its place in that\n"
    "      order, from 0); <type> static, kinematic or dynamic; object is the class of the body's\n"
    "      game object, view the resource its view draws\n"
    "    fixture circle radius= centre=(x, y) | polygon points= size=<w>x<h> | edge from= to=\n"
    "      then category= mask= group= sensor=yes|no data=none|settings|number|object\n"
    "      one line per fixture of the body, in the order they were added\n"
    "  joint <name> revolute <body A> <body B> anchorA=(x, y) anchorB=(x, y) limits=on|off\n"
    "      lower= upper= motor=on|off speed= torque=\n"
    "      one line per joint in the order made (world anchors; other kinds print bodies and anchors)\n"
    "  With --tree: \"tree\", then one line per node below the level's content node, children\n"
    "  indented under their parent, in layer order:\n"
    "      node <type> <resource|-> layer=<n> x= y= rotation= scale=<sx>x<sy>\n"
    "\n"
    "Diagnostic traces go to standard error as \"trace: <line>\" (\"Item Not Processed `<type>` \",\n"
    "\"type not found <class>\", \"Cannot find <clip>\"). A level that cannot be read or built prints\n"
    "\"<file>: <message>\" on standard error (the message names the item and key) and exits 1; bad\n"
    "arguments exit 2. Output is the same on every run.\n";

// The offscreen GL library keeps a few records per context until the process ends; its bookkeeping,
// not a leak of ours (sanitized builds only read this).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\nleak:libglapi.so\nleak:libLLVM\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

bool ReadCount(const std::string& text, int32_t& value) {
    try {
        value = tarvel2d::Invariant::ParseInt(text);
        return value >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

int Usage(const std::string& message) {
    std::cerr << "levelrun: " << message << "; see --help\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    lumbrix::LevelRun::Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Help;
            return 0;
        }
        if (arg == "--tree") {
            options.Tree = true;
        } else if (arg == "--frames" || arg == "--chapter") {
            if (i + 1 >= args.size())
                return Usage(arg + " needs a number");
            int32_t& value = arg == "--frames" ? options.Frames : options.Chapter;
            if (!ReadCount(args[++i], value))
                return Usage(arg + " takes a whole number, 0 or more");
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else if (options.File.empty()) {
            options.File = arg;
        } else {
            return Usage("one level file only");
        }
    }
    if (options.File.empty())
        return Usage("no level file");

    lumbrix::DiagnosticTrace::SetSink(lumbrix::DiagnosticTrace::StandardError());
    try {
        lumbrix::LevelRun::Run(options, std::cout);
        return 0;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << lumbrix::LevelFileError::Describe(error) << '\n';
        return 1;
    }
}
