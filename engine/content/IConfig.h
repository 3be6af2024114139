#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace tarvel2d {

// String-to-string settings read from view-settings attributes.
using ConfigSettings = std::unordered_map<std::string, std::string>;

// Something that carries instance settings (absent when it has none).
class IConfig {
public:
    virtual ~IConfig() = default;
    virtual std::shared_ptr<const ConfigSettings> Config() const = 0;
};

} // namespace tarvel2d
