/*
 * Builds the view settings map from a parsed XML document. Each element child of the root that has
 * a config child contributes that child's attributes, keyed by the element's name with any prefix
 * removed.
 */
#include "engine/content/ViewConfigReader.h"

#include <cstring>

#include <pugixml.hpp>

namespace tarvel2d {

namespace {

std::string LocalName(const char* name) {
    // The last colon is used, so "a:b:Item" gives "Item".
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? std::string(colon + 1) : std::string(name);
}

} // namespace

ViewSettingsMap ViewConfigReader::Read(const pugi::xml_document* document) {
    ViewSettingsMap views;
    if (document == nullptr)
        return views;
    for (pugi::xml_node item : document->document_element().children()) {
        if (item.type() != pugi::node_element)
            continue;
        pugi::xml_node config = item.child("config");
        if (!config)
            continue;
        ViewSettings settings;
        for (pugi::xml_attribute attribute : config.attributes())
            settings[attribute.name()] = attribute.value();
        // A later item with the same local name replaces the earlier one.
        views[LocalName(item.name())] = std::move(settings);
    }
    return views;
}

} // namespace tarvel2d
