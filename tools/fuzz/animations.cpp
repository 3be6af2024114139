// A group's "animations.xml", read by the loader: the animation asked for is the first element of
// the document, so every element before it and after it is read too.
#include <pugixml.hpp>

#include "engine/content/AnimationData.h"
#include "engine/content/ContentFormats.h"
#include "engine/content/OneFileResourcesLoader.h"
#include "engine/content/TarvelContentManager.h"
#include "tools/fuzz/FuzzSupport.h"

using namespace tarvel2d;
using lumbrix::fuzz::Check;
using lumbrix::fuzz::Refused;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(lumbrix::fuzz::AsText(data, size));
    std::string requested = "x";
    {
        pugi::xml_document document;
        if (document.load_buffer(text.data(), text.size())) {
            pugi::xml_node first = document.document_element().find_child(
                [](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
            if (first) {
                requested = first.name();
            }
        }
    }
    lumbrix::fuzz::MemoryFiles files;
    files.Files["Content/Graphics/g/animations.xml"] = text;
    lumbrix::fuzz::PlainRenderer renderer;
    TarvelContentManager content(files, renderer, ContentFormats::Default());
    content.SetRootDirectory("Content");
    OneFileResourcesLoader loader(&content);
    loader.SetGraphicsRootDirectory("Graphics");
    int announced = 0;
    loader.AddResourceLoaded(ResourceLoadedHandler(
        [&announced](const std::string&, const std::shared_ptr<IConfig>&) { ++announced; }));
    // Syntax errors of the XML and of values, missing parts, integers out of range, a missing
    // children or frames element, an unknown or missing type, and a name not in the file.
    Refused<FormatException, OverflowException, IndexOutOfRangeException, InvalidDataException,
            KeyNotFoundException, ArgumentException>([&] {
        auto animation = loader.Load<AnimationData>("g/" + requested);
        Check(animation != nullptr, "an animation load returned nothing");
        Check(announced >= 1, "a loaded animation was not announced");
    });
    return 0;
}
