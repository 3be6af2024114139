#pragma once

#include <string>
#include <unordered_map>

#include "engine/content/IConfig.h"

namespace pugi {
class xml_document;
}

namespace tarvel2d {

using ViewSettings = ConfigSettings;
// Item name (within the group) -> its settings.
using ViewSettingsMap = std::unordered_map<std::string, ViewSettings>;

// Reads a group's "views.xml": each child of the root is an item whose first `config` child
// carries its settings as attributes. Items without `config` are left out.
struct ViewConfigReader {
    // A null document (the file is missing) gives an empty map.
    static ViewSettingsMap Read(const pugi::xml_document* document);
};

} // namespace tarvel2d
