/*
 * Reads one resource per XML file: the root element goes to the deserializer for the resource's
 * kind, and the result is announced under the requested name.
 */
#include "engine/content/ResourcesLoader.h"

#include <pugixml.hpp>

namespace tarvel2d {

std::string ResourcesLoader::GetFileName(ResourceKind kind, const std::string& name,
                                         const std::optional<std::string>&) {
    // Throws KeyNotFoundException for a kind with no registered deserializer; the base constructor
    // registers AnimationData only.
    return name + "." + DeserializerFor(kind).Extension();
}

std::shared_ptr<IConfig> ResourcesLoader::ProcessXml(ResourceKind kind, const std::string& name,
                                                     const pugi::xml_document& document) {
    std::shared_ptr<IConfig> resource = DeserializerFor(kind).Deserialize(name, document.document_element());
    RaiseResourceLoaded(name, resource);
    return resource;
}

} // namespace tarvel2d
