// A group's "views.xml": read by the loader, then copied into the resources of a sound atlas.
#include "engine/content/ContentFormats.h"
#include "engine/content/OneFileResourcesLoader.h"
#include "engine/content/TarvelContentManager.h"
#include "tools/fuzz/FuzzSupport.h"

using namespace tarvel2d;
using lumbrix::fuzz::Check;
using lumbrix::fuzz::Refused;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumbrix::fuzz::MemoryFiles files;
    // Files matching the .png entry open empty, so the atlas image named in g.json can be opened
    // without pixel data.
    files.OpenEmpty = {".png"};
    files.Files["Content/Graphics/g/views.xml"] = std::string(lumbrix::fuzz::AsText(data, size));
    // The fixed atlas holds frame "A", loaded below as a sprite, and "C/0001", a frame of clip C.
    // The input's views decide which of these two gets settings.
    files.Files["Content/Graphics/g/g.json"] = R"({"frames":{
        "A":{"frame":{"x":0,"y":0,"w":8,"h":8}},
        "C/0001":{"frame":{"x":8,"y":0,"w":8,"h":8}}},
        "meta":{"image":"g.png"}})";
    lumbrix::fuzz::PlainRenderer renderer;
    TarvelContentManager content(files, renderer, ContentFormats::Default());
    content.SetRootDirectory("Content");
    OneFileResourcesLoader loader(&content);
    loader.SetGraphicsRootDirectory("Graphics");
    // An XML syntax error is the reader's format error; every well-formed document is settings.
    Refused<FormatException>([&] {
        // The view map and both loads share one wrapper, so a FormatException from any of them
        // ends the checks for this input.
        const ViewSettingsMap& views = loader.GetViews("g");
        auto sprite = loader.Load<SpriteData>("g/A");
        auto clip = loader.Load<MovieClipData>("g/C");
        // Sprite A has a Config exactly when the views hold an entry for "A", and that Config then
        // equals the entry. Clip C is checked for presence only.
        auto a = views.find("A");
        Check((a != views.end()) == (sprite->Config() != nullptr),
              "sprite A's settings do not follow its view");
        if (a != views.end()) {
            Check(*sprite->Config() == a->second, "sprite A's settings differ from its view");
        }
        Check(views.contains("C") == (clip->Config() != nullptr), "clip C's settings do not follow its view");
    });
    // Unload releases what the manager loaded for this input before the manager and its in-memory
    // files go out of scope.
    content.Unload();
    return 0;
}
