#pragma once

#include <string>

namespace lumbrix {

// The settings file as the window host sees it: typed reads with defaults, in-place sets and a
// save request. The game's preference file implements it; tests use a map.
class IWindowSettings {
public:
    virtual ~IWindowSettings() = default;
    virtual bool Contains(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void RequestSave() = 0;
};

} // namespace lumbrix
