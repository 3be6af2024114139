#include "progress/Preferences.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/RandomId.h"
#include "progress/FilePreferenceStore.h"
#include "progress/PreferenceJson.h"
#include "progress/PreferenceLog.h"
#include "progress/SaveKeys.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> Home() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return std::nullopt;
    }
    return fs::path(home);
}

// An XDG base folder: a relative value is invalid under the XDG rules and is ignored, as an
// unset one is (it would otherwise resolve against the program's folder).
std::optional<fs::path> FromXdgEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0' || !fs::path(value).is_absolute()) {
        return std::nullopt;
    }
    return fs::path(value);
}

struct State {
    std::optional<std::string> SaveDirectory;
    // Every folder the saves may be in; empty when a store or one folder was fixed.
    std::vector<fs::path> Candidates;
    // The candidate the saves go to; none while no candidate can be written.
    std::optional<size_t> Writing;
    std::vector<std::string> PassedOver;
    // The folders were chosen and the next Load says so.
    bool ChoiceToTell = false;
    std::vector<Preferences::CarriedSave> Carried;
    std::unique_ptr<IPreferenceStore> Store;
    Preferences::StoreFactory MakeStore;
    PreferenceFile Settings{Preferences::SettingsFileName};
    PreferenceFile GameSave{Preferences::GameSaveFileName};
    bool SaveRequested = false;
    int FailedAttempts = 0;
    int64_t NextAttemptTime = 0;
    std::function<int64_t()> Clock;
};

State& Current() {
    static State state;
    return state;
}

int64_t MonotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<IPreferenceStore> MakeStore(const std::string& directory) {
    const State& state = Current();
    if (state.MakeStore)
        return state.MakeStore(directory);
    return std::make_unique<FilePreferenceStore>(directory);
}

// No folder can be written: the run plays from what was read, and saves try every folder.
bool NoFolder() {
    const State& state = Current();
    return !state.Candidates.empty() && !state.Writing;
}

// The good values of a file's copy in a store, with what its keys may not hold set aside; none
// when there is none or it does not read. Throws what reading throws.
std::optional<PreferenceFile::ValueMap> ReadCopy(IPreferenceStore& store, const std::string& name) {
    std::optional<std::string> text = store.Read(name);
    if (!text)
        return std::nullopt;
    PreferenceFile copy(name);
    copy.LoadJson(*text);
    SaveKeys::SetAside(copy);
    return copy.Values();
}

} // namespace

const std::string& Preferences::SaveDirectory() {
    State& state = Current();
    if (!state.SaveDirectory) {
        UseSaveFolders(ChooseSaveFolders(ProgramFolder(), DocumentsFolder(), LocalApplicationDataFolder()));
    }
    return *state.SaveDirectory;
}

void Preferences::UseSaveFolders(SaveFolders folders) {
    State& state = Current();
    state.Candidates = std::move(folders.Candidates);
    state.Writing = folders.Chosen && *folders.Chosen < state.Candidates.size() ? folders.Chosen : std::nullopt;
    state.PassedOver = std::move(folders.PassedOver);
    state.SaveDirectory = state.Writing ? state.Candidates[*state.Writing].string() : std::string(".");
    state.ChoiceToTell = true;
    state.Carried.clear();
    state.Store.reset();
}

const std::vector<std::string>& Preferences::PassedOverFolders() {
    return Current().PassedOver;
}

const std::vector<Preferences::CarriedSave>& Preferences::CarriedSaves() {
    return Current().Carried;
}

std::optional<std::string> Preferences::WritingDirectory() {
    if (NoFolder())
        return std::nullopt;
    return Store().Directory();
}

void Preferences::SetSaveDirectory(std::string directory) {
    State& state = Current();
    state.SaveDirectory = std::move(directory);
    state.Candidates.clear();
    state.Writing.reset();
    state.PassedOver.clear();
    state.ChoiceToTell = false;
    state.Carried.clear();
    state.Store.reset();
}

IPreferenceStore& Preferences::Store() {
    State& state = Current();
    if (!state.Store) {
        const std::string& chosen = SaveDirectory();
        state.Store = MakeStore(state.Writing ? state.Candidates[*state.Writing].string() : chosen);
    }
    return *state.Store;
}

PreferenceFile& Preferences::SettingsFile() {
    return Current().Settings;
}

PreferenceFile& Preferences::GameSaveFile() {
    return Current().GameSave;
}

void Preferences::Load() {
    State& state = Current();
    IPreferenceStore& store = Store();
    for (PreferenceFile* file : {&SettingsFile(), &GameSaveFile()}) {
        if (NoFolder()) {
            // Nothing is this run's own: what it plays from is all carried.
            file->Clear();
            file->SetDamagedOnDisk(false);
        } else {
            LoadFile(*file);
        }
    }
    std::vector<fs::path> read;
    CarryFromOtherFolders(read);
    if (state.ChoiceToTell) {
        state.ChoiceToTell = false;
        if (NoFolder()) {
            std::vector<std::string> from;
            for (const fs::path& folder : read)
                from.push_back(folder.string());
            PreferenceLog::NoSaveFolder(state.PassedOver, from);
        } else {
            PreferenceLog::FolderPassedOver(*state.SaveDirectory, state.PassedOver);
        }
    }
    if (!NoFolder())
        PreferenceLog::SavesCarried(store.Directory(), state.Carried);
    PreferenceLog::Loaded(store.TypeName());
}

void Preferences::LoadFile(PreferenceFile& file) {
    file.Clear();
    file.SetDamagedOnDisk(false);
    auto failed = [&file](const std::exception& error) {
        file.Clear();
        // The damaged file is moved aside by the first write, which the next save request makes:
        // the empty file in memory is what the game goes on with.
        file.SetDamagedOnDisk(true);
        file.SetDirty(true);
        PreferenceLog::LoadFailed(file.FileName(), error);
    };
    try {
        std::optional<std::string> text = Store().Read(file.FileName());
        if (text) {
            file.LoadJson(*text);
        }
    } catch (const tarvel2d::IOException& error) {
        failed(error);
    } catch (const tarvel2d::UnauthorizedAccessException& error) {
        failed(error);
    } catch (const tarvel2d::InvalidDataException& error) {
        failed(error);
    } catch (const std::bad_alloc& error) {
        // A file that decodes or parses into more than memory holds is as damaged as any other.
        failed(error);
    }
    for (const SaveKeys::SetAsideValue& value : SaveKeys::SetAside(file))
        PreferenceLog::ValueSetAside(file.FileName(), value.Key, value.Value, value.Why);
}

void Preferences::CarryFromOtherFolders(std::vector<fs::path>& read) {
    State& state = Current();
    state.Carried.clear();
    for (size_t i = 0; i < state.Candidates.size(); ++i) {
        if (state.Writing && i == *state.Writing)
            continue;
        const fs::path& folder = state.Candidates[i];
        std::unique_ptr<IPreferenceStore> store = MakeStore(folder.string());
        bool readHere = false;
        for (PreferenceFile* file : {&GameSaveFile(), &SettingsFile()}) {
            std::optional<PreferenceFile::ValueMap> copy;
            try {
                copy = ReadCopy(*store, file->FileName());
            } catch (const std::exception&) {
                // Unreadable or not JSON: no one's progress, and not this run's file to set aside.
            }
            if (!copy)
                continue;
            readHere = true;
            PreferenceFile::ValueMap merged = SaveKeys::Merge(file->FileName(), file->Values(), *copy);
            if (merged == file->Values())
                continue;
            file->SetValues(std::move(merged));
            file->SetDirty(true);
            state.Carried.push_back({file->FileName(), folder});
        }
        if (readHere)
            read.push_back(folder);
    }
    // What was carried is saved in the folder written at once, not at the next checkpoint.
    if (!state.Carried.empty())
        RequestSave();
}

void Preferences::RequestSave() {
    Current().SaveRequested = true;
}

void Preferences::Update() {
    State& state = Current();
    if (!state.SaveRequested) {
        return;
    }
    if (state.FailedAttempts > 0 && Now() < state.NextAttemptTime) {
        return;
    }
    try {
        WriteFiles();
    } catch (const std::exception& error) {
        if (NoFolder()) {
            // Said once at the start: this run's progress cannot be kept. The next request tries again.
            PreferenceLog::SaveNotKept(error);
            state.SaveRequested = false;
            return;
        }
        RetryLater(error);
        return;
    }
    state.SaveRequested = false;
    state.FailedAttempts = 0;
}

void Preferences::WriteFiles() {
    State& state = Current();
    if (!SettingsFile().Dirty() && !GameSaveFile().Dirty())
        return;
    std::exception_ptr failure;
    std::optional<std::string> failedFolder;
    std::string why;
    if (!NoFolder()) {
        try {
            WriteAll(Store(), false);
            return;
        } catch (const std::exception& error) {
            failure = std::current_exception();
            failedFolder = Store().Directory();
            why = error.what();
        }
    }
    // The folder written cannot take the saves now (a full disk, a folder made read-only): the other
    // candidates in order get everything in memory, the first that takes it the saves from now on.
    for (size_t i = 0; i < state.Candidates.size(); ++i) {
        if (state.Writing && i == *state.Writing)
            continue;
        std::unique_ptr<IPreferenceStore> store = MakeStore(state.Candidates[i].string());
        try {
            WriteAll(*store, true);
        } catch (const std::exception&) {
            if (!failure)
                failure = std::current_exception();
            continue;
        }
        PreferenceLog::SavesMoved(failedFolder, why, store->Directory());
        state.Writing = i;
        state.Store = std::move(store);
        return;
    }
    if (!failure)
        throw tarvel2d::IOException("No save folder can be written.");
    std::rethrow_exception(failure);
}

void Preferences::WriteAll(IPreferenceStore& store, bool everything) {
    for (PreferenceFile* file : {&SettingsFile(), &GameSaveFile()}) {
        if (everything || file->Dirty())
            WriteOne(store, *file);
    }
}

void Preferences::WriteOne(IPreferenceStore& store, PreferenceFile& file) {
    const std::string& name = file.FileName();
    // Another running game may have saved since this one read the file: the two become one, so
    // neither loses a record. A copy that no longer reads is kept aside, as one that failed to load.
    std::optional<PreferenceFile::ValueMap> there;
    bool damaged = false;
    try {
        there = ReadCopy(store, name);
    } catch (const std::exception&) {
        damaged = true;
    }
    if (damaged) {
        store.KeepDamaged(name);
    }
    PreferenceFile::ValueMap merged = file.Values();
    if (there) {
        for (const std::string& key : file.Removed())
            there->erase(key);
        merged = SaveKeys::Merge(name, merged, *there);
    }
    store.Write(name, PreferenceJson::Write(merged));
    file.SetValues(std::move(merged));
    file.SetDirty(false);
    file.SetDamagedOnDisk(false);
    file.ForgetRemoved();
    PreferenceLog::Saved(name);
}

void Preferences::RetryLater(const std::exception& error) {
    State& state = Current();
    state.FailedAttempts += 1;
    if (state.FailedAttempts < MaxAttempts) {
        PreferenceLog::SaveFailed(state.FailedAttempts, error);
        state.NextAttemptTime = Now() + (FirstRetryDelayMs << (state.FailedAttempts - 1));
        return;
    }
    PreferenceLog::SaveAbandoned(state.FailedAttempts, error);
    state.SaveRequested = false;
    state.FailedAttempts = 0;
}

bool Preferences::SaveRequested() {
    return Current().SaveRequested;
}

int Preferences::FailedAttempts() {
    return Current().FailedAttempts;
}

int64_t Preferences::NextAttemptTime() {
    return Current().NextAttemptTime;
}

void Preferences::SetStore(std::unique_ptr<IPreferenceStore> store) {
    Current().Store = std::move(store);
}

void Preferences::SetStoreFactory(StoreFactory factory) {
    Current().MakeStore = std::move(factory);
}

void Preferences::SetClock(std::function<int64_t()> clock) {
    Current().Clock = std::move(clock);
}

void Preferences::Reset() {
    State& state = Current();
    state.SaveDirectory.reset();
    state.Candidates.clear();
    state.Writing.reset();
    state.PassedOver.clear();
    state.ChoiceToTell = false;
    state.Carried.clear();
    state.Store.reset();
    state.MakeStore = nullptr;
    state.Settings.Clear();
    state.Settings.SetDamagedOnDisk(false);
    state.GameSave.Clear();
    state.GameSave.SetDamagedOnDisk(false);
    state.SaveRequested = false;
    state.FailedAttempts = 0;
    state.NextAttemptTime = 0;
    state.Clock = nullptr;
}

int64_t Preferences::Now() {
    const State& state = Current();
    return state.Clock ? state.Clock() : MonotonicMilliseconds();
}

Preferences::SaveFolders Preferences::ChooseSaveFolders(const fs::path& programFolder,
                                                        const std::optional<fs::path>& documents,
                                                        const std::optional<fs::path>& localApplicationData) {
    SaveFolders folders;
    auto add = [&folders](const fs::path& candidate) {
        for (const fs::path& known : folders.Candidates)
            if (known.lexically_normal() == candidate.lexically_normal())
                return;
        folders.Candidates.push_back(candidate);
    };
    if (!programFolder.empty() && !IsInsideMacAppBundle(programFolder)) {
        add(programFolder / SaveFolderName);
    }
    for (const auto& base : {documents, localApplicationData}) {
        if (base && !base->empty()) {
            add(*base / SaveFolderName);
        }
    }
    // The last resort, probed like the others: a folder that cannot be written keeps nothing.
    add(".");
    for (size_t i = 0; i < folders.Candidates.size(); ++i) {
        const std::optional<std::string> why = ProbeFolder(folders.Candidates[i]);
        if (!why) {
            folders.Chosen = i;
            break;
        }
        folders.PassedOver.push_back(folders.Candidates[i].string() + " (" + *why + ")");
    }
    return folders;
}

std::string Preferences::DetermineSaveDirectory(const fs::path& programFolder,
                                                const std::optional<fs::path>& documents,
                                                const std::optional<fs::path>& localApplicationData,
                                                std::vector<std::string>* passedOver) {
    SaveFolders folders = ChooseSaveFolders(programFolder, documents, localApplicationData);
    if (passedOver != nullptr) {
        passedOver->insert(passedOver->end(), folders.PassedOver.begin(), folders.PassedOver.end());
    }
    return folders.Chosen ? folders.Candidates[*folders.Chosen].string() : std::string(".");
}

bool Preferences::IsInsideMacAppBundle(const fs::path& path) {
    using tarvel2d::Invariant::EqualsIgnoreCase;
    fs::path current = path.lexically_normal();
    if (!current.has_filename() && current.has_parent_path()) {
        current = current.parent_path();
    }
    while (!current.empty()) {
        fs::path contents = current.parent_path();
        fs::path bundle = contents.parent_path();
        std::string bundleName = bundle.filename().string();
        if (EqualsIgnoreCase(current.filename().string(), "MacOS") &&
            EqualsIgnoreCase(contents.filename().string(), "Contents") && bundleName.size() >= 4 &&
            EqualsIgnoreCase(bundleName.substr(bundleName.size() - 4), ".app")) {
            return true;
        }
        fs::path parent = current.parent_path();
        if (parent == current) {
            break;
        }
        current = parent;
    }
    return false;
}

std::optional<std::string> Preferences::ProbeFolder(const fs::path& folder) {
    try {
        if (folder.empty()) {
            return "no folder named";
        }
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) {
            return error.message();
        }
        if (!fs::is_directory(folder, error)) {
            return error ? error.message() : "not a folder";
        }
        const fs::path probe = folder / (".write_test_" + tarvel2d::RandomId::Hex32());
        int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (descriptor < 0) {
            return std::string(std::strerror(errno));
        }
        // Once made, the probe goes whatever else fails: a full disk takes the name but not a byte.
        std::optional<std::string> why;
        const std::string_view text = "test";
        ssize_t written = 0;
        do {
            written = ::write(descriptor, text.data(), text.size());
        } while (written < 0 && errno == EINTR);
        if (written != static_cast<ssize_t>(text.size())) {
            why = written < 0 ? std::strerror(errno) : "the disk took only part of a probe";
        }
        if (::close(descriptor) != 0 && !why) {
            why = std::strerror(errno);
        }
        if (::unlink(probe.c_str()) != 0 && !why) {
            why = std::strerror(errno);
        }
        return why;
    } catch (const std::exception& error) {
        // Any failure while probing moves on to the next candidate.
        return std::string(error.what());
    } catch (...) {
        return "the probe failed";
    }
}

fs::path Preferences::ProgramFolder() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return executable.parent_path();
}

std::optional<fs::path> Preferences::DocumentsFolder() {
    if (auto documents = FromXdgEnvironment("XDG_DOCUMENTS_DIR")) {
        return documents;
    }
    if (auto home = Home()) {
        return *home / "Documents";
    }
    return std::nullopt;
}

std::optional<fs::path> Preferences::LocalApplicationDataFolder() {
    if (auto data = FromXdgEnvironment("XDG_DATA_HOME")) {
        return data;
    }
    if (auto home = Home()) {
        return *home / ".local" / "share";
    }
    return std::nullopt;
}

} // namespace lumbrix
