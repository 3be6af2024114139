// The font list "fonts.json", read by the font registry for a language key and for none.
#include <nlohmann/json.hpp>

#include "engine/text/FontRegistry.h"
#include "engine/text/FontUnavailableException.h"
#include "tools/fuzz/FuzzSupport.h"

#include <cmath>

using namespace tarvel2d;
using lumbrix::fuzz::Check;
using lumbrix::fuzz::Refused;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumbrix::fuzz::MemoryFiles files;
    files.OpenEmpty = {""}; // any font file the list names
    files.Files["fonts/fonts.json"] = std::string(lumbrix::fuzz::AsText(data, size));
    // An odd face stands for a damaged font file, so the rejections are read too.
    auto createFace = [](std::istream&, int face) -> std::shared_ptr<IFontFace> {
        if (face % 2 == 1) {
            throw InvalidDataException("The stream is not a supported font.");
        }
        return std::make_shared<lumbrix::fuzz::PlainFontFace>();
    };
    for (const char* key : {"ja", ""}) {
        auto check = [](const FontRegistry& registry) {
            Check(std::isfinite(registry.Scale()) && registry.Scale() > 0.0f,
                  "a font scale that is not a positive number was accepted");
            Check(registry.FaceIndex() >= 0 && registry.FaceIndex() <= 0xFFFF,
                  "a face number out of range was accepted");
            Check(registry.FaceIndex() % 2 == 0, "a rejected font file was used");
        };
        Refused<InvalidDataException, FontUnavailableException, nlohmann::json::parse_error>([&] {
            // No system folders: every run reads the same files.
            check(*FontRegistry::Load(&files, "fonts", key, createFace, {}));
        });
        // With a stand-in for the default entry, the list's faults and a default font that cannot be
        // used are noted, never thrown.
        Refused<FontUnavailableException>([&] {
            auto registry = FontRegistry::Load(&files, "fonts", key, createFace, {}, "Fallback.ttf");
            check(*registry);
            Check(!registry->StandIn() || registry->FontFile() == "Fallback.ttf",
                  "an unreadable list or an unusable default font did not fall back to the stand-in");
            Check(!registry->ListUnreadable() || registry->StandIn(), "an unreadable list is no stand-in");
        });
    }
    return 0;
}
