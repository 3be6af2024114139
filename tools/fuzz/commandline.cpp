// The command line: arguments separated by NUL bytes go through the option parser.
#include "platform/host/DesktopOptions.h"
#include "tools/fuzz/FuzzSupport.h"

using namespace lumbrix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each NUL byte ends one argument, so the input can spell out any argument list that Parse
    // receives as the command line.
    std::vector<std::string> args = fuzz::Split(fuzz::AsText(data, size), '\0');
    // ArgumentException is the refusal this target allows; the checks inside run only when Parse
    // returns options.
    fuzz::Refused<tarvel2d::ArgumentException>([&] {
        DesktopOptions options = DesktopOptions::Parse(args);
        // Every accepted device-loss frame, and the quit frame when one is given, must be at least
        // 1.
        for (int frame : options.LoseDeviceAt()) {
            fuzz::Check(frame >= 1, "a device-loss frame below 1 was accepted");
        }
        if (options.QuitAfterFrames()) {
            fuzz::Check(*options.QuitAfterFrames() >= 1, "a quit frame below 1 was accepted");
        }
        // Reading the fault settings runs their conversion on every accepted input; the result is
        // not kept.
        options.Faults().Faults();
    });
    return 0;
}
