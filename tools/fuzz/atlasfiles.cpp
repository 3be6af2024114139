// A whole atlas as the game loads it: its JSON and the files of its images (its own and its pages,
// each as the packed .lz4i, the .png or both), read by the content manager through the caching
// loader into the canvas renderer, which decodes every image on its workers. The input is the files
// one after another, each opened by a line "@@@ <name>" (g.json, g.png, g-back.lz4i, ...).
//
// Nothing the image files hold may cost more than what lies on them: once the JSON is read, every
// sprite and clip it names is made, each with a texture of a size its atlas allows, decoded or
// failed, and each image that failed is named in one line.
#include <nlohmann/json.hpp>

#include "engine/content/ContentFormats.h"
#include "engine/content/OneFileResourcesLoader.h"
#include "engine/content/SpriteLoaderCache.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/content/TexturePackerAtlasReader.h"
#include "backends/canvas/Image.h"
#include "backends/canvas/raster/RasterCanvas.h"
#include "backends/render/CanvasRenderer.h"
#include "tools/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

using namespace tarvel2d;
using lumbrix::fuzz::Check;
using lumbrix::fuzz::Refused;

namespace {

constexpr std::string_view Opening = "@@@ ";
// Pictures larger than this are left out: the target keeps to what the fuzzer's memory holds.
constexpr long long LargestPixels = 1024 * 1024;

// The files of the input by name; a name repeated keeps its last file.
std::map<std::string, std::string> Files(std::string_view input) {
    std::map<std::string, std::string> files;
    std::size_t at = input.starts_with(Opening) ? 0 : input.find(std::string("\n") + std::string(Opening));
    while (at != std::string_view::npos && files.size() < 12) {
        at += input[at] == '\n' ? 1 : 0;
        const std::size_t nameEnd = input.find('\n', at);
        if (nameEnd == std::string_view::npos)
            break;
        const std::string name(input.substr(at + Opening.size(), nameEnd - at - Opening.size()));
        // The name's own line end may open the next file: this one is then empty.
        const std::size_t next = input.find(std::string("\n") + std::string(Opening), nameEnd);
        const std::size_t end = next == std::string_view::npos ? input.size() : std::max(next, nameEnd + 1);
        if (!name.empty() && name.find('/') == std::string::npos)
            files[name] = std::string(input.substr(nameEnd + 1, end - nameEnd - 1));
        at = next;
    }
    return files;
}

// The frame keys of the JSON's frames block, to ask for each resource by name.
std::vector<std::string> Items(const std::string& json) {
    std::vector<std::string> items;
    const auto root = nlohmann::json::parse(json, nullptr, false);
    if (!root.is_object() || !root.contains("frames"))
        return items;
    const auto& frames = root["frames"];
    auto add = [&items](std::string key) {
        if (key.ends_with(".png"))
            key.resize(key.size() - 4);
        if (const std::size_t slash = key.find('/'); slash != std::string::npos)
            key.resize(slash);
        items.push_back(key);
    };
    if (frames.is_object())
        for (auto it = frames.begin(); it != frames.end(); ++it)
            add(it.key());
    else if (frames.is_array())
        for (const auto& frame : frames)
            if (frame.is_object() && frame.contains("filename") && frame["filename"].is_string())
                add(frame["filename"].get<std::string>());
    return items;
}

struct Counts {
    long Inputs = 0;
    long Atlases = 0; // inputs whose JSON made resources
    long Decoded = 0;
    long Failed = 0;
};

Counts counts;

void PrintCounts() {
    std::fprintf(stderr, "fuzz stats: atlasfiles: %ld inputs, %ld atlases read, %ld images decoded, %ld failed\n",
                 counts.Inputs, counts.Atlases, counts.Decoded, counts.Failed);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(PrintCounts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ++counts.Inputs;
    const std::map<std::string, std::string> files = Files(lumbrix::fuzz::AsText(data, size));
    const auto json = files.find("g.json");
    if (json == files.end())
        return 0;
    for (const auto& [name, bytes] : files) {
        int width = 0, height = 0;
        const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (name != "g.json" && lumbrix::canvas::Image::ReadSize(view, width, height) &&
            static_cast<long long>(width) * height > LargestPixels)
            return 0;
    }

    auto log = std::make_shared<lumbrix::fuzz::KeptLog>();
    Log::SetFactory(log);
    lumbrix::fuzz::MemoryFiles loader;
    for (const auto& [name, bytes] : files)
        loader.Files["Content/Graphics/g/" + name] = bytes;
    lumbrix::canvas::RasterCanvas canvas(8, 8);
    lumbrix::CanvasRenderer renderer;
    renderer.SetTarget(&canvas, 8, 8);
    std::map<std::string, std::shared_ptr<ITextureNodeData>> made;
    {
        TarvelContentManager content(loader, renderer, ContentFormats::Default());
        content.SetRootDirectory("Content");
        SpriteLoaderCache cache(std::make_shared<OneFileResourcesLoader>(&content), &content);
        cache.SetGraphicsRootDirectory("Graphics");
        cache.AddResourceLoaded(ResourceLoadedHandler([&made](const std::string& name, const std::shared_ptr<IConfig>& resource) {
            if (auto data = std::dynamic_pointer_cast<ITextureNodeData>(resource))
                made[name] = data;
        }));
        // Only the JSON may refuse the atlas (views.xml is absent: the group has no settings). The
        // first resource asked for reads the whole atlas; the others come from the cache.
        for (const std::string& item : Items(json->second))
            Refused<InvalidDataException, nlohmann::json::exception, InvalidOperationException, KeyNotFoundException,
                    InvalidCastException>([&] { cache.LoadResource(ResourceKind::SpriteData, "g/" + item); });

        std::set<std::string> images;
        for (const auto& [name, resource] : made) {
            const std::shared_ptr<ITexture> texture = resource->Texture();
            Check(texture != nullptr, "a resource without a texture: " + name);
            auto* canvasTexture = dynamic_cast<lumbrix::CanvasTexture*>(texture.get());
            Check(canvasTexture != nullptr, "a texture the renderer did not make: " + name);
            Check(texture->Width() >= 1 && texture->Height() >= 1 && texture->Width() <= ImageBound::LargestSide &&
                      texture->Height() <= ImageBound::LargestSide,
                  "a texture of an impossible size: " + name);
            canvasTexture->Request();
            images.insert(texture->Name());
        }
        renderer.FinishImages();

        // A failed image is named by its one line; what stands in for a frame the atlas lacks
        // ("Graphics/g/<item> (no frame)") by the line naming the frame.
        const std::string standInPrefix = "Graphics/g/";
        const std::string standInSuffix = " (no frame)";
        std::map<std::string, int> named;
        for (const LogEntry& entry : log->Entries)
            for (const std::string& image : images) {
                if (entry.Event.Name == "TextureFailed" && entry.Message == "Could not load texture " + image)
                    ++named[image];
                if (entry.Event.Name == "FrameMissing" && image.starts_with(standInPrefix) &&
                    image.ends_with(standInSuffix) &&
                    entry.Message.starts_with(
                        "No frame " +
                        image.substr(standInPrefix.size(),
                                     image.size() - standInPrefix.size() - standInSuffix.size()) +
                        " in "))
                    ++named[image];
            }
        counts.Atlases += made.empty() ? 0 : 1;
        std::set<const lumbrix::CanvasTexture*> counted;
        for (const auto& [name, resource] : made) {
            auto* texture = dynamic_cast<lumbrix::CanvasTexture*>(resource->Texture().get());
            if (counted.insert(texture).second)
                ++(texture->Failed() ? counts.Failed : counts.Decoded);
            Check(texture->Image() != nullptr || texture->Failed(), "an image neither decoded nor failed: " + name);
            if (texture->Image() != nullptr)
                Check(texture->Image()->Width() == texture->Width() && texture->Image()->Height() == texture->Height(),
                      "an image of another size than its texture: " + name);
            if (texture->Failed())
                Check(named[texture->Name()] == 1, "a failed image not named once: " + texture->Name());
        }
        content.Unload();
    }
    renderer.Dispose();
    Log::SetFactory(nullptr);
    return 0;
}
