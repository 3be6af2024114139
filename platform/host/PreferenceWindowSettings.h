#pragma once

#include "progress/PreferenceFile.h"
#include "platform/host/IWindowSettings.h"

namespace lumbrix {

// The window's keys in a preference file (the settings file in the program); a save request
// goes to the game's save policy.
class PreferenceWindowSettings : public IWindowSettings {
public:
    explicit PreferenceWindowSettings(PreferenceFile& file) : file_(file) {}

    bool Contains(const std::string& key) const override { return file_.Contains(key); }
    int GetInt(const std::string& key, int defaultValue) const override {
        return file_.GetInt(key, defaultValue);
    }
    bool GetBool(const std::string& key, bool defaultValue) const override {
        return file_.GetBool(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override { file_.Set(key, static_cast<int32_t>(value)); }
    void SetBool(const std::string& key, bool value) override { file_.Set(key, value); }
    void RequestSave() override;

private:
    PreferenceFile& file_;
};

} // namespace lumbrix
