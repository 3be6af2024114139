// The two preference files, loaded from a save folder as the game loads them at start, then used,
// saved and loaded again. Only "LoadFailed" (a file that does not read) and "ValueSetAside" (a
// value outside what its key may hold) may answer bad input; what loads must write back as text that
// loads to the same values. Then the same text as another save folder's copy, merged in at a start.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "progress/LevelTable.h"
#include "progress/Preferences.h"
#include "progress/SaveKeys.h"
#include "progress/UserData.h"
#include "tools/fuzz/FuzzSupport.h"

using lumbrix::LevelPosition;
using lumbrix::PreferenceFile;
using lumbrix::Preferences;
using lumbrix::fuzz::Check;
using lumbrix::UserData;

namespace {

namespace fs = std::filesystem;

// A folder of this process; in memory where the system has one, so writes cost no disk time.
const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = base / ("lumbrix-fuzz-preferences-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

int Count(const lumbrix::fuzz::KeptLog& log, const std::string& event) {
    int count = 0;
    for (const auto& entry : log.Entries) {
        count += entry.Event.Name == event ? 1 : 0;
    }
    return count;
}

// Loads both files afresh and returns them as text.
std::string LoadAll(lumbrix::fuzz::KeptLog& log) {
    log.Entries.clear();
    UserData::ResetInstance();
    UserData::Instance();
    return Preferences::SettingsFile().ToJson() + "\n" + Preferences::GameSaveFile().ToJson();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(lumbrix::fuzz::AsText(data, size));
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    fs::create_directories(Folder());
    for (const char* name : {Preferences::SettingsFileName, Preferences::GameSaveFileName}) {
        std::ofstream(Folder() / name, std::ios::binary) << text;
    }
    auto log = std::make_shared<lumbrix::fuzz::KeptLog>();
    tarvel2d::Log::SetFactory(log);
    Preferences::Reset();
    Preferences::SetSaveDirectory(Folder().string());

    LoadAll(*log);
    const int failed = Count(*log, "LoadFailed");
    Check(failed == 0 || failed == 2, "the same text failed for one file only");
    const int setAside = Count(*log, "ValueSetAside");
    Check(Count(*log, "Loaded") == 1 && log->Entries.size() == static_cast<size_t>(failed + setAside) + 1,
          "loading wrote other messages");
    for (const PreferenceFile* file : {&Preferences::SettingsFile(), &Preferences::GameSaveFile()}) {
        // The settings file gains the two sound switches when they are missing.
        Check(file->Values().size() <= size + 2, "more values than bytes");
        PreferenceFile again(file->FileName());
        again.LoadJson(file->ToJson());
        Check(again.ToJson() == file->ToJson(), "written text reads back differently");
    }

    // The game reads and changes progress through the facade.
    UserData& progress = UserData::Instance();
    Check(progress.UnlockedChapters() >= 1, "no chapter open");
    const int bonus = progress.AvailableBonusLevels();
    Check(bonus >= 5 && bonus <= 20 && bonus % 5 == 0, "bonus levels out of range");
    progress.GetStarsEnd(0, UserData::PlaceCount);
    progress.GetScoreEnd(-20, 1000);
    for (int chapter = 0; chapter < lumbrix::LevelTable::ChapterCount; ++chapter) {
        progress.GetCompleted(chapter);
        progress.GetPerfect(chapter);
        LevelPosition(19, chapter).LockedByChapterProgress();
        LevelPosition(19, chapter).SkipAvailable();
    }
    progress.CompleteLevel(LevelPosition(static_cast<int>(size % 20), static_cast<int>(size % 7)),
                           static_cast<int>(size % 4), static_cast<float>(size % 400));
    progress.SetSoundDisabled(!progress.SoundDisabled());

    // Saving keeps a damaged file and writes the files the game holds; they load back unchanged.
    Preferences::RequestSave();
    Preferences::Update();
    Check(!Preferences::SaveRequested(), "the save failed");
    Check(failed == 0 || fs::exists(Folder() / (std::string(Preferences::GameSaveFileName) + ".corrupt")),
          "a damaged file was not kept");
    const std::string saved =
        Preferences::SettingsFile().ToJson() + "\n" + Preferences::GameSaveFile().ToJson();
    Check(LoadAll(*log) == saved, "the saved files load differently");
    Check(Count(*log, "LoadFailed") == 0, "a saved file failed to load");

    // The text as another save folder's copy, merged into the saved files at a start: no record of
    // the saved ones gets worse, and the next start carries nothing more.
    const PreferenceFile::ValueMap before = Preferences::GameSaveFile().Values();
    const fs::path other = Folder() / "other";
    fs::create_directories(other);
    for (const char* name : {Preferences::SettingsFileName, Preferences::GameSaveFileName}) {
        std::ofstream(other / name, std::ios::binary) << text;
    }
    auto start = [&] {
        UserData::ResetInstance();
        Preferences::Reset();
        Preferences::UseSaveFolders({{Folder(), other}, 0, {}});
        UserData::Instance();
        Preferences::RequestSave();
        Preferences::Update();
        Check(!Preferences::SaveRequested(), "the merged files were not saved");
    };
    start();
    for (const auto& [key, value] : before) {
        const PreferenceFile& merged = Preferences::GameSaveFile();
        const auto found = merged.Values().find(key);
        Check(found != merged.Values().end(), "a key of the saved file was lost");
        const auto rule = lumbrix::SaveKeys::RuleOf(Preferences::GameSaveFileName, key);
        if (rule && rule->KeepLarger && !rule->Flag) {
            PreferenceFile old(Preferences::GameSaveFileName);
            old.SetValues({{key, value}});
            Check(merged.GetInt(key, 0) >= old.GetInt(key, 0), "a record got worse");
        } else if (!rule) {
            Check(found->second == value, "a value of the saved file was replaced");
        }
    }
    const std::string merged = Preferences::SettingsFile().ToJson() + "\n" + Preferences::GameSaveFile().ToJson();
    log->Entries.clear();
    start();
    Check(Count(*log, "SavesCarried") == 0, "a second start carried again");
    Check(Preferences::SettingsFile().ToJson() + "\n" + Preferences::GameSaveFile().ToJson() == merged,
          "a second start changed the files");

    UserData::ResetInstance();
    Preferences::Reset();
    tarvel2d::Log::SetFactory(nullptr);
    return 0;
}
