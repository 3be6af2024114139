// The font list "fonts.json", read by the font registry for a language key and for none.
#include <nlohmann/json.hpp>

#include "engine/text/FontRegistry.h"
#include "tools/fuzz/FuzzSupport.h"

#include <cmath>

using namespace tarvel2d;
using lumbrix::fuzz::Check;
using lumbrix::fuzz::Refused;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumbrix::fuzz::MemoryFiles files;
    files.OpenEmpty = {""}; // any font file the list names
    files.Files["fonts/fonts.json"] = std::string(lumbrix::fuzz::AsText(data, size));
    auto createFace = [](std::istream&, int) -> std::shared_ptr<IFontFace> {
        return std::make_shared<lumbrix::fuzz::PlainFontFace>();
    };
    for (const char* key : {"ja", ""}) {
        Refused<InvalidDataException, nlohmann::json::parse_error>([&] {
            // No system folders: every run reads the same files.
            auto registry = FontRegistry::Load(&files, "fonts", key, createFace, {});
            Check(std::isfinite(registry->Scale()) && registry->Scale() > 0.0f,
                  "a font scale that is not a positive number was accepted");
            Check(registry->FaceIndex() >= 0 && registry->FaceIndex() <= 0xFFFF,
                  "a face number out of range was accepted");
        });
    }
    return 0;
}
