#pragma once

#include "progress/IPreferenceStore.h"
#include "progress/PreferenceFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// The owner of the saved files: the save folder, the settings and game-save files, and the save
// policy that writes dirty files when a save was requested, retrying after 250, 500, 1000 and
// 2000 ms and giving up after the fifth failure. Game thread only.
class Preferences {
public:
    static constexpr const char* SaveFolderName = "Lumbrix_SaveData";
    static constexpr const char* SettingsFileName = "lumbrix_preferences.json";
    static constexpr const char* GameSaveFileName = "lumbrix_gamesave.json";
    static constexpr int MaxAttempts = 5;
    static constexpr int64_t FirstRetryDelayMs = 250;

    // A save file carried from a folder passed over into the one the saves go to.
    struct CarriedSave {
        std::string File;
        std::filesystem::path From;
        // Why it could not be written, when it could not.
        std::optional<std::string> Failure;
    };

    // Chosen on first use and kept for the run; the saves of a folder passed over that still reads
    // are carried into it then (CarrySaves).
    static const std::string& SaveDirectory();
    // Fixes the save folder instead of choosing one (probes that are told where to save); the
    // store made afterwards uses it.
    static void SetSaveDirectory(std::string directory);

    // Beside the program (unless inside a macOS application bundle), else the documents folder,
    // else local application data, else "."; each candidate must be creatable and writable. Each
    // candidate that was not is added to passedOver as "<folder> (<why>)".
    // passedOverFolders gets the same candidates' paths.
    static std::string
    DetermineSaveDirectory(const std::filesystem::path& programFolder,
                           const std::optional<std::filesystem::path>& documents,
                           const std::optional<std::filesystem::path>& localApplicationData,
                           std::vector<std::string>* passedOver = nullptr,
                           std::vector<std::filesystem::path>* passedOverFolders = nullptr);
    // The candidates SaveDirectory passed over, so the log can say where the saves went and why.
    static const std::vector<std::string>& PassedOverFolders();

    // A folder that cannot be written (read-only, a full disk) still holds the player's progress.
    // Each of the two files is carried into folder from the folders passed over when the newest
    // copy among them reads and loads, and folder has none or one last changed before it; the one
    // it replaces is kept as "<name>.replaced". The carried file keeps its time of change, so a
    // later start carries nothing until the passed-over copy changes again: a newer save in folder
    // is never replaced by an older one. Never throws; what could not be written says why.
    static std::vector<CarriedSave> CarrySaves(const std::vector<std::filesystem::path>& passedOver,
                                               const std::filesystem::path& folder);
    // What SaveDirectory carried, so the log can say so.
    static const std::vector<CarriedSave>& CarriedSaves();
    static constexpr const char* ReplacedSuffix = ".replaced";

    // Some ancestor is "MacOS" inside "Contents" inside "*.app" (ASCII case ignored).
    static bool IsInsideMacAppBundle(const std::filesystem::path& path);
    // Creates the folder and proves it writable with a probe file, which never stays behind; why
    // the folder cannot hold the saves, or nothing when it can.
    static std::optional<std::string> ProbeFolder(const std::filesystem::path& folder);
    static bool TryCreateDirectory(const std::filesystem::path& folder) { return !ProbeFolder(folder); }

    // The folder holding the running program; the user's documents and local application-data folders.
    static std::filesystem::path ProgramFolder();
    static std::optional<std::filesystem::path> DocumentsFolder();
    static std::optional<std::filesystem::path> LocalApplicationDataFolder();

    // A FilePreferenceStore over SaveDirectory, made on first use.
    static IPreferenceStore& Store();
    static PreferenceFile& SettingsFile();
    static PreferenceFile& GameSaveFile();

    // Loads both files; a file that cannot be read or parsed starts empty ("LoadFailed").
    static void Load();
    static void RequestSave();
    // Once per frame and once at the end of the program: writes the dirty files when a save is due.
    static void Update();

    static bool SaveRequested();
    static int FailedAttempts();
    // Milliseconds of the monotonic clock.
    static int64_t NextAttemptTime();

    // For tests: another store, another clock (none: the monotonic one), and everything back to
    // the state before the first use.
    static void SetStore(std::unique_ptr<IPreferenceStore> store);
    static void SetClock(std::function<int64_t()> clock);
    static void Reset();

private:
    static void LoadFile(PreferenceFile& file);
    static void WriteFiles();
    static void RetryLater(const std::exception& error);
    static int64_t Now();
};

} // namespace lumbrix
