#pragma once

#include "platform/host/IWindowSettings.h"

#include <map>

namespace lumbrix {

// Window settings kept in memory: used until the game's preference file is wired in, and by tests.
class MemoryWindowSettings : public IWindowSettings {
public:
    bool Contains(const std::string& key) const override { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int defaultValue) const override;
    bool GetBool(const std::string& key, bool defaultValue) const override;
    void SetInt(const std::string& key, int value) override { values_[key] = std::to_string(value); }
    void SetBool(const std::string& key, bool value) override { values_[key] = value ? "True" : "False"; }
    void RequestSave() override { ++saveRequests_; }

    int SaveRequests() const { return saveRequests_; }

private:
    std::map<std::string, std::string> values_;
    int saveRequests_ = 0;
};

} // namespace lumbrix
