#pragma once

#include "engine/util/Log.h"
#include "progress/Preferences.h"

#include <exception>
#include <string>
#include <vector>

namespace lumbrix {

// The messages of the preference files, category "Lumbrix.Preferences".
class PreferenceLog {
public:
    static constexpr const char* Category = "Lumbrix.Preferences";

    static void LoadFailed(const std::string& file, const std::exception& error);
    static void SaveFailed(int attempt, const std::exception& error);
    static void SaveAbandoned(int attempts, const std::exception& error);
    static void Saved(const std::string& file);
    static void Loaded(const std::string& store);
    // A stored value outside what the game writes, read as absent.
    static void ValueSetAside(const std::string& file, const std::string& key, const std::string& value,
                              int low, int high);
    // Where the saves go when an earlier candidate folder was passed over, and why each was.
    static void FolderPassedOver(const std::string& folder, const std::vector<std::string>& passedOver);
    // The saves carried into that folder from one passed over: one line for those carried, and
    // one warning for each that could not be.
    static void SavesCarried(const std::string& folder, const std::vector<Preferences::CarriedSave>& carried);
};

} // namespace lumbrix
