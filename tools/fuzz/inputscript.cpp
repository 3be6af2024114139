// Scripted input of a program run: any text goes through the script reader.
#include "platform/host/InputScript.h"
#include "tools/fuzz/FuzzSupport.h"

using namespace lumbrix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Parse may refuse the text with ArgumentException; everything it returns is checked event by
    // event below.
    fuzz::Refused<tarvel2d::ArgumentException>([&] {
        const InputScript script = InputScript::Parse(std::string(fuzz::AsText(data, size)), "fuzz");
        for (const InputScript::Event& event : script.Events()) {
            // No event may be scheduled before frame 0.
            fuzz::Check(event.Frame >= 0, "an event before frame 0 was accepted");
            // Only Shot events name a file, and that name may hold no '/' and may not begin with
            // '.'.
            if (event.Type == InputScript::Event::Kind::Shot) {
                fuzz::Check(event.File.find('/') == std::string::npos && event.File.front() != '.',
                            "a shot outside the program's folder was accepted");
            }
        }
    });
    return 0;
}
