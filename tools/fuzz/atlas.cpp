// A texture atlas: read by the atlas reader itself, then through the caching loader at the
// preferred scale 0.5 with the default-scale fallback on, where the default atlas is sound. A data
// error or a JSON error of the scaled atlas must never be answered by the default one.
#include <nlohmann/json.hpp>

#include "engine/content/ContentFormats.h"
#include "engine/content/OneFileResourcesLoader.h"
#include "engine/content/SpriteLoaderCache.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/content/TexturePackerAtlasReader.h"
#include "tools/fuzz/FuzzSupport.h"

using namespace tarvel2d;
using lumbrix::fuzz::Check;
using lumbrix::fuzz::Refused;

namespace {

// This is the sound default-scale atlas: an 8x8 frame "A" and a clip frame "C/0001" on g.png.
const char* const DefaultAtlas = R"({"frames":{
    "A":{"frame":{"x":0,"y":0,"w":8,"h":8}},
    "C/0001":{"frame":{"x":8,"y":0,"w":8,"h":8}}},
    "meta":{"image":"g.png"}})";

void ReadDirectly(const std::string& text) {
    const ViewSettingsMap views{{"A", {{"key", "value"}}}, {"C", {{"loop", "True"}}}};
    int textureLoads = 0;
    // The loader checks every image bound and counts only eager loads, because on-demand ones are
    // not the atlas texture proper.
    TextureLoader loadTexture = [&textureLoads](const std::string&, const ImageBound& bound, bool onDemand) {
        Check(bound.Width >= 1 && bound.Height >= 1 && bound.Width <= ImageBound::LargestSide &&
                  bound.Height <= ImageBound::LargestSide,
              "an image bound outside 1..16384");
        textureLoads += onDemand ? 0 : 1;
        return std::make_shared<lumbrix::fuzz::PlainTexture>();
    };
    std::istringstream stream(text);
    // Only these three exception kinds count as the reader refusing the input; any other ends the
    // run.
    Refused<InvalidDataException, nlohmann::json::parse_error, InvalidOperationException>([&] {
        auto resources =
            TexturePackerAtlasReader::Read(stream, "g", 1.0f, "Graphics", loadTexture, views, "g/g.json");
        Check(textureLoads <= 1, "the atlas texture was loaded more than once");
        for (const auto& resource : resources) {
            // Every resource must stay under its group's "g/" prefix, and every movie clip must
            // have at least one frame.
            Check(resource->Name().starts_with("g/"), "a resource outside its group: " + resource->Name());
            Check(resource->Texture() != nullptr, "a resource without its texture");
            if (auto clip = std::dynamic_pointer_cast<MovieClipData>(resource)) {
                Check(!clip->Frames().empty(), "a movie clip without frames");
            }
        }
    });
}

void ReadThroughLoader(const std::string& text) {
    auto log = std::make_shared<lumbrix::fuzz::KeptLog>();
    // The kept log is installed globally, so the loader's fallback entries can be inspected
    // afterwards.
    Log::SetFactory(log);
    lumbrix::fuzz::MemoryFiles files;
    // Image files named by either atlas open as empty, so a fuzzed image name cannot stop the read
    // with a missing-file error.
    files.OpenEmpty = {".png"};
    files.Files["Content/Graphics/g/g.json"] = DefaultAtlas;
    // The input stands as the scaled atlas and the fixed text as the default one, so any fallback
    // has something sound to land on.
    files.Files["Content/Graphics/g/g_x2.json"] = text;
    lumbrix::fuzz::PlainRenderer renderer;
    {
        TarvelContentManager content(files, renderer, ContentFormats::Default());
        content.SetRootDirectory("Content");
        SpriteLoaderCache cache(std::make_shared<OneFileResourcesLoader>(&content), &content);
        cache.SetGraphicsRootDirectory("Graphics");
        cache.SetFallbackToDefaultScaleFactor(true);
        cache.SetPrefferedScaleFactor(0.5f);
        // A clip named A in the scaled atlas stays cached, so asking for a sprite is a type error.
        Refused<InvalidDataException, nlohmann::json::parse_error, InvalidCastException>(
            [&] { cache.Load<SpriteData>("g/A"); });
        // Content is unloaded while the cache and manager are still alive.
        content.Unload();
    }
    // The factory is cleared before checking, so later inputs do not write into this input's log.
    Log::SetFactory(nullptr);
    for (const LogEntry& entry : log->Entries) {
        if (entry.Event.Name != "ResourceFallback") {
            continue;
        }
        // An entry with no exception reads as empty and passes. Otherwise the exception text is
        // searched for the content-error and JSON-error type names.
        const std::string error = entry.Exception.value_or("");
        Check(error.find("InvalidDataException") == std::string::npos &&
                  error.find("nlohmann") == std::string::npos,
              "a content or JSON error was retried at the default scale: " + error);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(lumbrix::fuzz::AsText(data, size));
    // Each input goes through both the bare reader and the caching loader.
    ReadDirectly(text);
    ReadThroughLoader(text);
    return 0;
}
