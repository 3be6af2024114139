// levelrun: a level file as the game plays it. Builds the level headless in a running level, steps
// it with scripted touches and actions, prints what happens, then the bodies, fixtures and joints.
#include "game/Kinds.h"
#include "LevelRun.h"
#include "Slips.h"

#include "content/trace/DiagnosticTrace.h"
#include "content/levels/LevelFileError.h"
#include "engine/util/Invariant.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace {

// Printed as it stands by --help, after which the program exits 0. Its option list and error texts
// should stay in step with ReadOption and main.
constexpr const char* Help =
    "Usage: levelrun [--frames N] [--chapter C] [--tree] <file.xml>\n"
    "       with any of [--frame-time S] [--touch T] [--do A] [--place P] [--impulse I]\n"
    "       [--watch @id] [--touches FILE] [--stars N] [--fresh] [--until-done] [--stop-at-fail]\n"
    "       [--bucket 16X9|4X3|base | --window WxH] [--slips player|rough] [--seeds K]\n"
    "       [--first-seed S] [--seed K]\n"
    "\n"
    "Plays a level file in the game's running level (camera, borders, HUD, particle systems,\n"
    "touch routing, restart and pause flow) on a headless game of 1280 x 720 pixels reading the\n"
    "content in Assets/Content beside the program, and steps N frames (default 0) of S seconds\n"
    "(default 1/60). The chapter C (0-based; 1 is the black style, 5 the chapter with its own views,\n"
    "camera and physics step) is the file's when not given: a sample level<N>iPhone.xml with N from\n"
    "1000 is chapter (N - 1000) div 100, a level of the level table the chapter of its place, the\n"
    "final level 169 and any other file chapter 0. Nothing is drawn or played, and progress lives in\n"
    "memory only. A hard restart builds the level anew, as the game does.\n"
    "\n"
    "The window: --window WxH gives its size in pixels; --bucket names an aspect-ratio bucket and\n"
    "plays in a window of its shape (16X9: 1280 x 720, the 16X9 folder's levels are 600 pixels high;\n"
    "4X3: 1024 x 720, 750 high; base: 1200 x 720, the levels folder itself, 640 high). The file is\n"
    "the one named: a bucket's levels are in Assets/Content/Levels/<bucket>/ and their solutions in\n"
    "Solutions/<bucket>/ of the build folder. As the level is built, each body of a thing in play\n"
    "(not ground or stones) that reaches out of the shown area prints\n"
    "  frame 0: outside the shown area <name> x=<left>..<right> y=<bottom>..<top>   (level pixels)\n"
    "and each touch put down or moved outside the window\n"
    "  frame <n>: touch <finger> begin|move outside the window at (x, y)   (window pixels)\n"
    "\n"
    "Scripted input, each option repeatable; F is the frame (from 1) it happens in, before the\n"
    "frame's update:\n"
    "  --touch \"F:X,Y:begin|move|end[:finger]\"   a finger (default 1) at level pixels X,Y (y up)\n"
    "  --touch \"F:@id:begin|move|end[:finger]\"   the same at the body of the item with that id\n"
    "  --touch \"F:@id.tail:begin|move|end[:finger]\"   the same at the end of the tail of the\n"
    "                    balloon with that id\n"
    "  --do \"F:action\"   restart, back (the back key), skip, key116 (the restart key), pause,\n"
    "                    resume, fail:<delay seconds>, finish (the hero's place, else the level's\n"
    "                    centre)\n"
    "  --place \"F:@id:X,Y\"   moves the item's body to level pixels X,Y, as a teleport would\n"
    "  --impulse \"F:@id:X,Y\"   a linear impulse X,Y (physics units) on the item's body at its centre\n"
    "  --watch @id   at frames 10, 20, ...: \"frame <n>: watch <id> x= y= vx= vy=\" (physics units,\n"
    "                2 decimals)\n"
    "\n"
    "Replaying a level's solution (tools/levels/level<N>.touches):\n"
    "  --touches FILE   one --touch value a line (level pixels, @id forms allowed); blank lines and\n"
    "                lines starting with '#' are skipped. Its frames count frames of 1/60 s from the\n"
    "                first frame in which the level takes touches (frame 1, or the frame after an\n"
    "                intro gives touches back); at another frame time a step lands in the frame in\n"
    "                which its time falls, and one finger's steps stay at least a frame apart.\n"
    "  --stars N     the saved progress holds N stars (three a place from the first) before the build\n"
    "  --fresh       the level is entered fresh, as a first start enters level 0 (its intro plays)\n"
    "  --until-done  stops after the frame of the level's finish (the final level 169: its outro) and\n"
    "                prints, before the report, \"replay finish|outro rose saved|outro rose not saved|\n"
    "                unfinished frame=<n> time=<level seconds> stars=<energies collected>\"; exits 3\n"
    "                when unfinished after N frames\n"
    "  --stop-at-fail  with --until-done, also stops at the level's first fail (the level starts\n"
    "                anew after it, which the rest of the touches do not play) and prints \"replay\n"
    "                fail ...\"; exits 3\n"
    "\n"
    "  --slips MODEL  with --touches: replays the solution (for at most N frames, 10800 when not\n"
    "                given), then replays it again as a player who slips, once per seed of the model,\n"
    "                each for at most 15 s of level time more than the solution took, and prints for\n"
    "                each \"slips <model> seed=<k> finish|unfinished time=<level seconds> stars=<n>\"\n"
    "                followed by its slips, \"<gesture's first frame>:<frames late>[@<dx>,<dy>]\"\n"
    "                (pixels; the player's aim), and at the end \"slips <model> <k>/<seeds> finish with a star\" (nothing else).\n"
    "                player: each gesture moved by -20..+20 frames and all its points by one offset\n"
    "                of up to 25 pixels, 20 seeds (the pack checks' model); rough: one gesture moved\n"
    "                by -30..+30 frames and every touch by an offset of its own of up to 20 pixels,\n"
    "                10 seeds of their own. A slipped replay stops at the level's first fail.\n"
    "                Exits 3 when the solution itself does not finish.\n"
    "  --seeds K     with --slips: seeds 1 to K in place of the model's own count (more seeds tell\n"
    "                a level's odds more closely than the checks' 20)\n"
    "  --first-seed S  with --slips: the seeds start at S in place of 1 (S to S+K-1 with --seeds K), so\n"
    "                a level can be measured on seeds the checks never played\n"
    "  --seed K      with --slips: plays the solution as slipped with seed K alone, as a plain run\n"
    "                that prints its events (and --watch lines), after a line \"slips <model>\n"
    "                seed=<k> <its slips>\" and the slipped touches, one --touch value a line\n"
    "\n"
    "Events print as they happen, one a line, \"frame <n>: <event>\" (frame 0 is the load):\n"
    "  restart soft | restart hard | restart enabled | fail <delay> | finish | pause | resume |\n"
    "  back | next | weather <kind> <count> | weather none | touch <finger> begin|move|end\n"
    "  free|owner <name> (name: the owner's item id, else its class) | sound <name> <volume> |\n"
    "  energy collected Stars <n> (the stars so far) | exit completed | achievement <name> |\n"
    "  stat <KEY> <value> | progress <KEY> <value> (saved values that changed) |\n"
    "  hero respawn | hero playing | hero asleep | hero awake | hero fell | hero exploded |\n"
    "  hero completed | rope grabbed | rope joined <class> RopeCount <n> |\n"
    "  rope released <class> RopeCount <n> (class: of the object the end holds, - for none) |\n"
    "  rope snapped d=<stretch> L0=<rest> (physics units) | rope start moved |\n"
    "  button pause|restart covered|uncovered (an object lies over the HUD button: it dims) |\n"
    "  balloon linked|explode hero at (x, y) (the hero's place, physics units) | balloon explode |\n"
    "  balloon burst after <n> swells | balloon released | balloon eaten | balloon respawned |\n"
    "  fly <id> scared|landed (the fly creature: a touch or the hero scared it, it came to rest home) |\n"
    "  sucker <id> stuck at (dx, dy) (the end from the base) | sucker <id> unstuck (pulled in) |\n"
    "  sucker <id> retracted (by a restart) | sucker <id> bounced <id> velocity (vx, vy)\n"
    "  (physics units) | drag <id> released offset (dx, dy) (where it goes less its start,\n"
    "  physics units) | sticky <id> joined <item id> | rotator <id> snapped <degrees> (its target\n"
    "  angle after the snap) | teleport <id> sent <who> | teleport <id> received <who> velocity\n"
    "  (vx, vy) (physics units, as it leaves) | spikes <id> killed <who> | flower <id> ate <who> |\n"
    "  flower <id> dead eye <k> (its size, 1.00 or 0.70 for a balloon) | block <id> broke impulse\n"
    "  <x> (the first point's normal impulse) | block <id> broke by hero (<who>: an item id) |\n"
    "  rose intro go down|hero jumps|look at rose|look at bonuses|play begins|skipped (level 0\n"
    "  entered fresh) | rose opens | rose tear | rose wilts | ending trembles | ending walks |\n"
    "  ending stops | ending look <degrees> | ending smile | ending sad | ending without rose |\n"
    "  outro rose saved|not saved | liana <id> hangs from <who> with <n> points (at the load; who:\n"
    "  the item id of the body under its first point, or ground) | fur <id> bent by <who> (an object\n"
    "  begins to bend a rotator's fur)\n"
    "\n"
    "Then, numbers with 4 decimals:\n"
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
    "\"<file>: <message>\" on standard error (the message names the item and key) and exits 1, as\n"
    "does an @id that names no body; bad arguments (and a bad --touches line, named by file and\n"
    "line) exit 2. Output is the same on every run.\n";

// The offscreen GL library keeps a few records per context until the process ends; its bookkeeping,
// not a leak of ours (sanitized builds only read this).
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads this string at startup. It holds one "leak:" pattern a line, each
    // matched against the module names in a leak's stack.
    return "leak:libOSMesa.so\nleak:libglapi.so\nleak:libLLVM\nleak:libvulkan_\nleak:libVkLayer_\n";
}

extern "C" const char* __lsan_default_options() {
    // Keeps the sanitizer from listing which suppressions matched.
    return "print_suppressions=0";
}

// ParseInt throws on text that is not a whole number, and that case becomes false. A negative
// number is stored in value but still returns false, so callers must not use value after a false.
bool ReadCount(const std::string& text, int32_t& value) {
    try {
        value = tarvel2d::Invariant::ParseInt(text);
        return value >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

// "WxH", each side from 320 to 8192 pixels.
std::optional<std::pair<int32_t, int32_t>> WindowSize(const std::string& text) {
    // The split is at the first lower-case 'x', so "1280x720" gives 1280 and 720; "1280X720" has
    // no split and is rejected.
    const std::size_t x = text.find('x');
    int32_t width = 0;
    int32_t height = 0;
    if (x == std::string::npos || !ReadCount(text.substr(0, x), width) || !ReadCount(text.substr(x + 1), height) ||
        width < 320 || height < 320 || width > 8192 || height > 8192)
        return std::nullopt;
    return std::make_pair(width, height);
}

// 2 is the exit code for bad arguments; main returns this value at once.
int Usage(const std::string& message) {
    std::cerr << "levelrun: " << message << "; see --help\n";
    return 2;
}

// The solution, then its slipped replays, one line each and the count.
int ReplaySlips(lumbrix::LevelRun::Options options, lumbrix::Slips::Model model, int32_t seeds, int32_t first) {
    using lumbrix::Slips;
    // UntilDone makes the solution's run stop at its finish, so result.Time is the time it took.
    options.UntilDone = true;
    if (options.Frames == 0)
        options.Frames = 10800;
    std::ostringstream ignored;
    // Only the result matters here; the solution run's event lines are dropped.
    const lumbrix::LevelRun::Result solution = lumbrix::LevelRun::Run(options, ignored);
    // Slipped replays are measured against the solution's time, so without a finish there is no
    // time to measure from.
    if (solution.Done != "finish") {
        std::cout << "slips " << Slips::Name(model) << ": the solution does not finish\n";
        return 3;
    }
    int32_t counted = 0;
    // The limit is the solution's time plus LaterBy. For example, a solution of 42.5 s lets each
    // slipped run go to 57.5 s.
    const std::vector<Slips::Run> runs = Slips::Replay(options, model, solution.Time + Slips::LaterBy, seeds, first);
    for (const Slips::Run& run : runs) {
        char time[32];
        // Two decimals, as --help gives the line; snprintf keeps the format independent of the
        // stream's state.
        std::snprintf(time, sizeof time, "%.2f", static_cast<double>(run.Time));
        std::cout << "slips " << Slips::Name(model) << " seed=" << run.Seed << ' '
                  << (run.Finished ? "finish" : "unfinished") << " time=" << time << " stars=" << run.Stars;
        for (const std::string& slip : run.How)
            std::cout << ' ' << slip;
        std::cout << '\n';
        // A run counts only when it finished with at least one star. A finish with 0 stars is
        // listed as finish but not counted.
        counted += run.Counts() ? 1 : 0;
    }
    // runs.size() is the number of seeds played, the model's own count or --seeds.
    std::cout << "slips " << Slips::Name(model) << ' ' << counted << '/' << runs.size() << " finish with a star\n";
    return 0;
}

// What the command line asks for.
struct CommandLine {
    // Collects every parsed value; main works on it directly through a reference.
    lumbrix::LevelRun::Options Options;
    // Set by the first --bucket or --window, so a second one of either is refused.
    bool WindowGiven = false;
    // Empty unless --slips named a known model.
    std::optional<lumbrix::Slips::Model> Slips;
    // 0 means not given; ReadOption accepts only values from 1, so 0 never comes from the command
    // line.
    int32_t Seeds = 0;
    // 0 means not given; main then starts the seeds at 1.
    int32_t FirstSeed = 0;
    // 0 means no single seed. A value from 1 makes main play that one slipped replay as a plain
    // run.
    int32_t Seed = 0;
};

// Reads the value of an option that takes one; what is wrong with it, if anything.
std::optional<std::string> ReadOption(CommandLine& line, const std::string& arg, const std::string& value) {
    // Each branch checks its value and returns a message on failure. main passes that message to
    // Usage, so any failure exits 2.
    if (arg == "--frames") {
        if (!ReadCount(value, line.Options.Frames))
            return arg + " takes a whole number, 0 or more";
    } else if (arg == "--chapter") {
        int32_t chapter = 0;
        // ReadCount already rejects negatives, so only the upper bound 6 is checked here.
        if (!ReadCount(value, chapter) || chapter > 6)
            return arg + " takes a chapter from 0 to 6";
        line.Options.Chapter = chapter;
    } else if (arg == "--frame-time") {
        float seconds = 0.0f;
        // isfinite turns away an infinite or NaN value that the parse would accept. The check for
        // above 0 keeps the frame count, found by dividing by this value, finite.
        if (!tarvel2d::Invariant::TryParseFloat(value, seconds) || !std::isfinite(seconds) || seconds <= 0.0f)
            return arg + " takes seconds above 0";
        line.Options.FrameTime = seconds;
    } else if (arg == "--touch") {
        auto step = lumbrix::LevelRun::ParseTouch(value);
        if (!step)
            return "--touch takes \"F:X,Y:begin|move|end[:finger]\" or \"F:@id:phase[:finger]\"";
        line.Options.Touches.push_back(*step);
    } else if (arg == "--touches") {
        // Each --touches file appends to the solution, so several files are played as one. A load
        // error's text becomes the usage message, which includes the file and line.
        try {
            for (const auto& step : lumbrix::LevelRun::LoadSolution(value))
                line.Options.Solution.push_back(step);
        } catch (const std::exception& error) {
            return error.what();
        }
    } else if (arg == "--bucket" || arg == "--window") {
        // Whichever of the two comes first sets the window; the second is refused.
        if (line.WindowGiven)
            return "one --bucket or --window only";
        line.WindowGiven = true;
        const std::optional<std::pair<int32_t, int32_t>> window =
            arg == "--bucket" ? lumbrix::LevelRun::BucketWindow(value) : WindowSize(value);
        if (!window)
            return arg == "--bucket" ? "--bucket takes 16X9, 4X3 or base"
                                     : "--window takes WxH, each from 320 to 8192 pixels";
        // The window is stored only after a good value, so a refused one leaves the default size
        // in Options.
        line.Options.Width = window->first;
        line.Options.Height = window->second;
    } else if (arg == "--slips") {
        line.Slips = lumbrix::Slips::Named(value);
        if (!line.Slips)
            return "--slips takes player or rough";
    } else if (arg == "--seed") {
        // The range starts at 1 so that 0 keeps meaning no single seed.
        if (!ReadCount(value, line.Seed) || line.Seed < 1 || line.Seed > 1000000)
            return "--seed takes a whole number from 1 to 1000000";
    } else if (arg == "--first-seed") {
        // Same range as --seed. The highest first seed plus up to 1000 seeds stays far inside
        // int32.
        if (!ReadCount(value, line.FirstSeed) || line.FirstSeed < 1 || line.FirstSeed > 1000000)
            return "--first-seed takes a whole number from 1 to 1000000";
    } else if (arg == "--seeds") {
        // 1000 is the highest count accepted; main's 0 for not given cannot come from here.
        if (!ReadCount(value, line.Seeds) || line.Seeds < 1 || line.Seeds > 1000)
            return "--seeds takes a whole number from 1 to 1000";
    } else if (arg == "--stars") {
        int32_t stars = 0;
        if (!ReadCount(value, stars))
            return arg + " takes a whole number, 0 or more";
        line.Options.SavedStars = stars;
    } else if (arg == "--do") {
        auto step = lumbrix::LevelRun::ParseDo(value);
        if (!step)
            return "--do takes \"F:action\" (restart, back, skip, key116, pause, resume, "
                   "fail:<delay>, finish)";
        line.Options.Actions.push_back(*step);
    } else if (arg == "--place") {
        auto step = lumbrix::LevelRun::ParsePlace(value);
        if (!step)
            return "--place takes \"F:@id:X,Y\"";
        line.Options.Places.push_back(*step);
    } else if (arg == "--impulse") {
        auto step = lumbrix::LevelRun::ParseImpulse(value);
        if (!step)
            return "--impulse takes \"F:@id:X,Y\"";
        line.Options.Impulses.push_back(*step);
    } else {
        // Reached only for --watch, since main sends ReadOption just the listed names. A lone "@"
        // is refused because the id would be empty.
        if (value.size() < 2 || value[0] != '@')
            return "--watch takes @id";
        line.Options.Watches.push_back(value.substr(1));
    }
    return std::nullopt;
}

// The one slipped replay of a seed: the slips and the touches it plays, then the replay itself.
void PrintSlipped(lumbrix::LevelRun::Options& options, lumbrix::Slips::Model model, int32_t seed) {
    std::vector<std::string> how;
    // The slipped steps replace the solution, so the plain run that follows plays them.
    options.Solution = lumbrix::Slips::Slipped(options.Solution, model, seed, &how);
    std::cout << "slips " << lumbrix::Slips::Name(model) << " seed=" << seed;
    for (const std::string& slip : how)
        std::cout << ' ' << slip;
    std::cout << '\n';
    for (const lumbrix::LevelRun::TouchStep& step : options.Solution) {
        // Each line is in the --touch format, so the output can be saved and replayed with
        // --touches.
        std::cout << step.Frame << ':';
        // Point touches print rounded to whole pixels; @id touches print their id, since Slipped
        // does not move them.
        if (step.Object.empty())
            std::cout << std::lround(step.Point.X) << ',' << std::lround(step.Point.Y);
        else
            std::cout << '@' << step.Object;
        // Finger 1 is the default, so only other fingers are written.
        std::cout << ':' << step.Phase << (step.Finger != 1 ? ":" + std::to_string(step.Finger) : "") << '\n';
    }
    // These flags and the 10800-frame default match ReplaySlips, so one seed played alone runs as
    // it did in the set of replays.
    options.UntilDone = true;
    options.StopAtFail = true;
    if (options.Frames == 0)
        options.Frames = 10800;
}

} // namespace

int main(int argc, char** argv) {
    // Done first, before any argument is read or level built.
    lumbrix::RegisterKinds();
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine line;
    lumbrix::LevelRun::Options& options = line.Options;
    // Flags set a field and move on. Options that take a value consume the next argument, and the
    // first bare argument is the level file.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Help;
            return 0;
        }
        if (arg == "--tree") {
            options.Tree = true;
            continue;
        }
        if (arg == "--fresh") {
            options.Fresh = true;
            continue;
        }
        if (arg == "--until-done") {
            options.UntilDone = true;
            continue;
        }
        if (arg == "--stop-at-fail") {
            options.StopAtFail = true;
            continue;
        }
        if (arg == "--frames" || arg == "--chapter" || arg == "--frame-time" || arg == "--touch" ||
            arg == "--do" || arg == "--place" || arg == "--impulse" || arg == "--watch" ||
            arg == "--touches" || arg == "--stars" || arg == "--bucket" || arg == "--window" ||
            arg == "--slips" || arg == "--seeds" || arg == "--seed" || arg == "--first-seed") {
            if (i + 1 >= args.size())
                return Usage(arg + " needs a value");
            // args[++i] moves past the value, so the loop goes on with the argument after it.
            if (std::optional<std::string> wrong = ReadOption(line, arg, args[++i]))
                return Usage(*wrong);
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
    const std::optional<lumbrix::Slips::Model> slips = line.Slips;
    const int32_t seeds = line.Seeds;
    const int32_t seed = line.Seed;
    // --first-seed defaults to 1, as the help text says.
    const int32_t first = line.FirstSeed > 0 ? line.FirstSeed : 1;

    // Slipped replays need a solution to slip, and only --touches fills it.
    if (slips && options.Solution.empty())
        return Usage("--slips needs --touches");
    // These tests read the raw fields, so an option that was given but is useless without --slips
    // is refused.
    if ((seeds > 0 || seed > 0 || line.FirstSeed > 0) && !slips)
        return Usage("--seeds, --first-seed and --seed need --slips");
    // One seed is played alone, so a first seed for a series has no meaning there.
    if (line.FirstSeed > 0 && seed > 0)
        return Usage("--first-seed goes with --seeds, not --seed");
    // Printed before the run starts. It also sets UntilDone and StopAtFail, which the next check
    // accepts.
    if (slips && seed > 0)
        PrintSlipped(options, *slips, seed);
    // With --slips both paths set UntilDone themselves, so the rule applies only to plain runs.
    if (options.StopAtFail && !options.UntilDone && !slips)
        return Usage("--stop-at-fail needs --until-done");

    // Set before any level is built, so traces from building and playing all reach standard error.
    lumbrix::DiagnosticTrace::SetSink(lumbrix::DiagnosticTrace::StandardError());
    // Without a single seed, the whole set of seeds is replayed. With one, the options already
    // hold its slipped touches and the plain run below plays them with its events.
    if (slips && seed == 0) {
        try {
            return ReplaySlips(options, *slips, seeds, first);
        } catch (const std::exception& error) {
            // A level that cannot be read or built exits 1, the same as in a plain run.
            std::cerr << lumbrix::LevelFileError::Describe(error) << '\n';
            return 1;
        }
    }
    try {
        const lumbrix::LevelRun::Result result = lumbrix::LevelRun::Run(options, std::cout);
        // Exit 3 only under UntilDone, when the run ended unfinished (Done empty) or at a fail.
        // Any other Done, such as a finish, gives 0.
        return options.UntilDone && (result.Done.empty() || result.Done == "fail") ? 3 : 0;
    } catch (const std::exception& error) {
        // Events printed so far are flushed before the message, so they come out first when both
        // streams go to one terminal.
        std::cout.flush();
        std::cerr << lumbrix::LevelFileError::Describe(error) << '\n';
        return 1;
    }
}
