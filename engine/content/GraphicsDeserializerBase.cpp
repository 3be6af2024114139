/*
 * Gives the XML deserializers their file extension and copies the attributes of an element's
 * config child into a settings map that readers then share read-only.
 */
#include "engine/content/GraphicsDeserializerBase.h"

#include <pugixml.hpp>

namespace tarvel2d {

const std::string& GraphicsDeserializerBase::Extension() const {
    // A function-local static keeps the returned reference valid for the program's whole life.
    static const std::string extension = "xml";
    return extension;
}

std::shared_ptr<const ConfigSettings> GraphicsDeserializerBase::GetConfig(const pugi::xml_node& element) {
    pugi::xml_node config = element.child("config");
    if (!config)
        return nullptr;
    auto settings = std::make_shared<ConfigSettings>();
    for (pugi::xml_attribute attribute : config.attributes())
        (*settings)[attribute.name()] = attribute.value();
    return settings;
}

} // namespace tarvel2d
