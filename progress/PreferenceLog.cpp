/*
 * Writes the preference messages through the logger of PreferenceLog::Category. Each method has a
 * fixed event id and name, and a template whose {Name} placeholders take the arguments that follow
 * it, in order. Methods that take lists join the items with ", " into a single placeholder, and
 * some of them choose between two templates or log nothing at all.
 */
#include "progress/PreferenceLog.h"

namespace lumbrix {

using tarvel2d::LogEventId;

namespace {

// A logger is fetched on each call, so this file keeps no state of its own.
tarvel2d::Logger Logger() {
    return tarvel2d::Log::For(PreferenceLog::Category);
}

} // namespace

void PreferenceLog::LoadFailed(const std::string& file, const std::exception& error) {
    Logger().Warn(LogEventId(2104985320, "LoadFailed"),
                  "Could not load {File}; starting with empty preferences", file, error);
}

void PreferenceLog::SaveFailed(int attempt, const std::exception& error) {
    Logger().Warn(LogEventId(1777786371, "SaveFailed"), "Save failed on attempt {Attempt}; will retry",
                  attempt, error);
}

void PreferenceLog::SaveAbandoned(int attempts, const std::exception& error) {
    Logger().Error(LogEventId(1681908628, "SaveAbandoned"),
                   "Save abandoned after {Attempts} attempts; changes remain dirty", attempts, error);
}

void PreferenceLog::Saved(const std::string& file) {
    Logger().Debug(LogEventId(1972799004, "Saved"), "Saved {File}", file);
}

void PreferenceLog::FolderPassedOver(const std::string& folder, const std::vector<std::string>& passedOver) {
    // An empty list means no folder was passed over, so nothing is logged.
    if (passedOver.empty()) {
        return;
    }
    std::string others;
    for (const std::string& candidate : passedOver) {
        // Joins the items with ", " and no leading separator; {"a (x)", "b (y)"} gives "a (x), b
        // (y)".
        others += (others.empty() ? "" : ", ") + candidate;
    }
    Logger().Warn(LogEventId(1390427711, "FolderPassedOver"), "Saves are in {Folder}; passed over {Others}",
                  folder, others);
}

void PreferenceLog::SavesCarried(const std::string& folder, const std::vector<Preferences::CarriedSave>& carried) {
    std::string files;
    for (const Preferences::CarriedSave& save : carried) {
        files += (files.empty() ? "" : ", ") + save.File + " from " + save.From.string();
    }
    // When nothing was carried, no line is logged.
    if (!files.empty()) {
        Logger().Info(LogEventId(1602448213, "SavesCarried"),
                      "Carried {Files} into {Folder}, where the saves go now", files, folder);
    }
}

// Unlike FolderPassedOver, this logs even when the passedOver list is empty.
void PreferenceLog::NoSaveFolder(const std::vector<std::string>& passedOver, const std::vector<std::string>& readFrom) {
    std::string others;
    for (const std::string& candidate : passedOver) {
        others += (others.empty() ? "" : ", ") + candidate;
    }
    std::string from;
    for (const std::string& folder : readFrom) {
        from += (from.empty() ? "" : ", ") + folder;
    }
    // No folder supplied any saves, so the template without {From} is used; otherwise the folders
    // read from are named.
    if (from.empty()) {
        Logger().Error(LogEventId(1934411207, "NoSaveFolder"),
                       "No save folder can be written (passed over {Others}); this run starts afresh and its "
                       "progress cannot be kept",
                       others);
    } else {
        // Shares the event id and name of the other branch, so both wordings are logged as the
        // same event.
        Logger().Error(LogEventId(1934411207, "NoSaveFolder"),
                       "No save folder can be written (passed over {Others}); this run plays from the saves in "
                       "{From} and its progress cannot be kept",
                       others, from);
    }
}

void PreferenceLog::SavesMoved(const std::optional<std::string>& from, const std::string& why,
                               const std::string& folder) {
    // from is set when a folder being written failed; it is empty when a folder has become
    // writable after none could be.
    if (from) {
        Logger().Warn(LogEventId(1459310862, "SavesMoved"),
                      "Could not save in {From} ({Why}); the saves go to {Folder} now", *from, why, folder);
    } else {
        Logger().Warn(LogEventId(1459310862, "SavesMoved"),
                      "The saves go to {Folder} now, the first save folder that can be written", folder);
    }
}

void PreferenceLog::SaveNotKept(const std::exception& error) {
    // Logged at Debug, because NoSaveFolder has already reported the situation at Error level.
    Logger().Debug(LogEventId(1207745913, "SaveNotKept"), "Not saved: no save folder can be written", error);
}

void PreferenceLog::ValueSetAside(const std::string& file, const std::string& key, const std::string& value,
                                  const std::string& why) {
    Logger().Warn(LogEventId(1523306641, "ValueSetAside"), "{File}: {Key} is {Value}, {Why}; set aside", file,
                  key, value, why);
}

void PreferenceLog::Loaded(const std::string& store) {
    Logger().Info(LogEventId(1279895328, "Loaded"), "Preferences loaded from {Store}", store);
}

} // namespace lumbrix
