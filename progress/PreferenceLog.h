#pragma once

#include "engine/util/Log.h"
#include "progress/Preferences.h"

#include <exception>
#include <optional>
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
    // A stored value its key may not hold ("outside 0..3", "not true or false"), read as absent and
    // never written back.
    static void ValueSetAside(const std::string& file, const std::string& key, const std::string& value,
                              const std::string& why);
    // Where the saves go when an earlier candidate folder was passed over, and why each was.
    static void FolderPassedOver(const std::string& folder, const std::vector<std::string>& passedOver);
    // What the files in memory took from the copies in other save folders, in one line.
    static void SavesCarried(const std::string& folder, const std::vector<Preferences::CarriedSave>& carried);
    // No candidate folder can be written: why each was passed over, and the folders the run plays from.
    static void NoSaveFolder(const std::vector<std::string>& passedOver, const std::vector<std::string>& readFrom);
    // The saves went to another folder, as the one written could not take them (from, with why), or
    // as one can be written again after none could.
    static void SavesMoved(const std::optional<std::string>& from, const std::string& why, const std::string& folder);
    // A save while no folder can be written, which NoSaveFolder already told of.
    static void SaveNotKept(const std::exception& error);
};

} // namespace lumbrix
