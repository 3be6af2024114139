#pragma once

#include <memory>
#include <string>

#include "engine/content/IConfig.h"

namespace pugi {
class xml_node;
}

namespace tarvel2d {

// Turns one XML element into one resource.
class IGraphicsDeserializer {
public:
    virtual ~IGraphicsDeserializer() = default;
    virtual std::shared_ptr<IConfig> Deserialize(const std::string& name, const pugi::xml_node& element) = 0;
    // The extension of the files it reads ("xml").
    virtual const std::string& Extension() const = 0;
};

} // namespace tarvel2d
