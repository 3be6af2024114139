/*
 * Loads a group's resources from shared files: sprite and clip data from one atlas JSON per group
 * and scale, view settings from views.xml (cached per group), and animations from animations.xml.
 * Each read announces every resource the file yields, so caches fill with the siblings too. It
 * then picks out the resource whose full name matches the request and checks its kind.
 */
#include "engine/content/OneFileResourcesLoader.h"

#include <pugixml.hpp>

#include "engine/content/FrameNotFoundException.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/content/TexturePackerAtlasReader.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

namespace {

[[noreturn]] void CannotFind(const std::string& name) {
    throw KeyNotFoundException("Cannot find resource " + name);
}

void CheckFits(ResourceKind kind, const std::shared_ptr<IConfig>& resource) {
    if (!ResourceFits(kind, resource.get()))
        throw InvalidCastException(std::string("Unable to cast the resource to ") + ResourceKindName(kind) +
                                   ".");
}

} // namespace

std::string OneFileResourcesLoader::GetTextureName(const std::string& name) {
    std::size_t slash = name.find('/');
    // Keeps the slash: "menu/Bg" gives "menu/", so prefix plus item name rebuilds the full name; a
    // name without a slash gives "".
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string OneFileResourcesLoader::GetFileName(ResourceKind kind, const std::string& name,
                                                const std::optional<std::string>& suffix) {
    // Animations exist at one scale only.
    if (kind == ResourceKind::AnimationData)
        return GetTextureName(name) + "animations.xml";
    // With suffix "_x2", "menu/Bg" gives "menu/sprites_x2.xml"; without a suffix it gives
    // "menu/sprites.xml".
    return GetTextureName(name) + "sprites" + suffix.value_or("") + ".xml";
}

std::shared_ptr<IConfig> OneFileResourcesLoader::ProcessXml(ResourceKind kind, const std::string& name,
                                                            const pugi::xml_document& document) {
    std::string prefix = GetTextureName(name);
    std::shared_ptr<IConfig> requested;
    // Every element child is deserialized and announced, even after the requested one is found, so
    // one read fills the cache for the whole file.
    for (pugi::xml_node element : document.document_element().children()) {
        if (element.type() != pugi::node_element)
            continue;
        pugi::xml_attribute type = element.attribute("type");
        if (!type)
            throw ArgumentNullException("key");
        if (std::string_view(type.value()) != "animation")
            throw KeyNotFoundException(std::string("The given key '") + type.value() +
                                       "' was not present in the dictionary.");
        std::string resourceName = prefix + element.name();
        std::shared_ptr<IConfig> resource =
            AnimationDeserializerInstance()->Deserialize(resourceName, element);
        RaiseResourceLoaded(resourceName, resource);
        if (resourceName == name)
            requested = resource;
    }
    // This is checked only after the loop, so the other resources are still announced when the
    // requested one is absent.
    if (!requested)
        CannotFind(name);
    CheckFits(kind, requested);
    return requested;
}

const ViewSettingsMap& OneFileResourcesLoader::GetViews(const std::string& group) {
    if (auto found = views_.find(group); found != views_.end())
        return found->second;
    std::unique_ptr<pugi::xml_document> document = GetXml(group + "/views.xml");
    return views_[group] = ViewConfigReader::Read(document.get());
}

std::shared_ptr<IConfig> OneFileResourcesLoader::LoadData(ResourceKind kind, const std::string& name,
                                                          const std::optional<std::string>& suffix) {
    // Animations take the base per-file path, which ends up in GetFileName and ProcessXml above.
    if (!IsTextureKind(kind))
        return ResourcesLoader::LoadData(kind, name, suffix);
    std::size_t slash = name.find('/');
    if (slash == std::string::npos)
        CannotFind(name);
    std::string group = name.substr(0, slash);
    // Group "menu" with suffix "_x2" reads "menu/menu_x2.json"; OpenFile adds the content root and
    // the graphics root.
    std::string atlasPath = group + "/" + group + suffix.value_or("") + ".json";
    // An unsuffixed atlas is read at scale 1 whatever the preferred scale is, which is how the
    // default-scale retry gets unscaled frames.
    float atlasScale = suffix ? PrefferedScaleFactor() : 1.0f;

    std::unique_ptr<std::istream> stream = OpenFile(atlasPath);
    TarvelContentManager& content = ContentManager();
    TextureLoader textureLoader = [&content](const std::string& textureName, const ImageBound& bound,
                                             bool onDemand) {
        return content.LoadAtlasImage(textureName, bound, onDemand);
    };
    const ViewSettingsMap& views = GetViews(group);
    auto resources = TexturePackerAtlasReader::Read(
        *stream, group, atlasScale, GraphicsRootDirectory().value_or(""), textureLoader, views, atlasPath,
        name.substr(slash + 1));
    // The atlas stream is closed before any handler runs.
    stream.reset();

    std::shared_ptr<IConfig> requested;
    for (const auto& resource : resources) {
        std::shared_ptr<IConfig> announced = resource;
        RaiseResourceLoaded(resource->Name(), announced);
        if (resource->Name() == name)
            requested = announced;
    }
    // Only the item part is passed, so the log line and the merged fallback message name the frame
    // without its group.
    if (!requested)
        throw FrameNotFoundException(atlasPath, name.substr(slash + 1));
    CheckFits(kind, requested);
    return requested;
}

} // namespace tarvel2d
