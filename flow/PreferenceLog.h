/*
 * Declares the static logging calls for preference file loads and saves, all under one category,
 * with a per-attempt save failure and a final abandonment carrying the attempt count.
 */
#pragma once

#include "engine/util/Log.h"

#include <exception>
#include <string>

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
};

} // namespace lumbrix
