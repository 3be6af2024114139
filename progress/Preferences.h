#pragma once

#include "progress/IPreferenceStore.h"
#include "progress/PreferenceFile.h"

#include <cstddef>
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

    // A file of another save folder whose values were taken into the one in memory at load.
    struct CarriedSave {
        std::string File;
        std::filesystem::path From;
    };

    // The folders the saves may be in, in the order they are tried.
    struct SaveFolders {
        std::vector<std::filesystem::path> Candidates;
        // The first that can be written; none when none can.
        std::optional<std::size_t> Chosen;
        // "<folder> (<why>)" for each tried before the one chosen (all of them when none was).
        std::vector<std::string> PassedOver;
    };

    // Chosen on first use and kept for the run (the logs and the graphics-start marker go there):
    // the first candidate that can be written, or "." when none can.
    static const std::string& SaveDirectory();
    // Fixes the one save folder instead of choosing one (probes that are told where to save); the
    // store made afterwards uses it.
    static void SetSaveDirectory(std::string directory);

    // Beside the program (unless inside a macOS application bundle), the documents folder, local
    // application data and "."; each created and probed in turn until one can be written.
    static SaveFolders ChooseSaveFolders(const std::filesystem::path& programFolder,
                                         const std::optional<std::filesystem::path>& documents,
                                         const std::optional<std::filesystem::path>& localApplicationData);
    // Saves go to the chosen folder and are read from every candidate; the next Load says where
    // they are and what was passed over.
    static void UseSaveFolders(SaveFolders folders);
    // The folder ChooseSaveFolders chooses, or "." when none can be written; each candidate passed
    // over is added to passedOver as "<folder> (<why>)".
    static std::string
    DetermineSaveDirectory(const std::filesystem::path& programFolder,
                           const std::optional<std::filesystem::path>& documents,
                           const std::optional<std::filesystem::path>& localApplicationData,
                           std::vector<std::string>* passedOver = nullptr);
    // The candidates SaveDirectory passed over, so the log can say where the saves went and why.
    static const std::vector<std::string>& PassedOverFolders();
    // What the last Load took from the other candidates.
    static const std::vector<CarriedSave>& CarriedSaves();
    // Where the saves go now: the folder chosen, or the next one that could be written when it
    // could not; none while no folder can be written.
    static std::optional<std::string> WritingDirectory();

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

    // The store of the folder the saves go to, made on first use.
    static IPreferenceStore& Store();
    static PreferenceFile& SettingsFile();
    static PreferenceFile& GameSaveFile();

    // Loads both files; a file that cannot be read or parsed starts empty ("LoadFailed"), a value
    // its key may not hold is set aside ("ValueSetAside"). Then the copies of the other candidate
    // folders that read are taken in (best records, keys the files lack), and what they added is
    // saved at the next update: a finish saved in any of them is never lost to a start in another.
    static void Load();
    static void RequestSave();
    // Once per frame and once at the end of the program: writes the dirty files when a save is due,
    // each as one with the copy on disk (another running game may have saved meanwhile). A folder
    // that cannot take them (full, read-only) gives way to the next candidate that can, which gets
    // everything in memory.
    static void Update();

    static bool SaveRequested();
    static int FailedAttempts();
    // Milliseconds of the monotonic clock.
    static int64_t NextAttemptTime();

    // For tests: another store, the stores of the save folders (none: FilePreferenceStore), another
    // clock (none: the monotonic one), and everything back to the state before the first use.
    static void SetStore(std::unique_ptr<IPreferenceStore> store);
    using StoreFactory = std::function<std::unique_ptr<IPreferenceStore>(const std::string& directory)>;
    static void SetStoreFactory(StoreFactory factory);
    static void SetClock(std::function<int64_t()> clock);
    static void Reset();

private:
    static void LoadFile(PreferenceFile& file);
    static void CarryFromOtherFolders(std::vector<std::filesystem::path>& read);
    static void WriteFiles();
    static void WriteAll(IPreferenceStore& store, bool everything);
    static void WriteOne(IPreferenceStore& store, PreferenceFile& file);
    static void RetryLater(const std::exception& error);
    static int64_t Now();
};

} // namespace lumbrix
