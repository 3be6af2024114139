#include "progress/Preferences.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/RandomId.h"
#include "progress/FilePreferenceStore.h"
#include "progress/PreferenceJson.h"
#include "progress/PreferenceLog.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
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
    std::vector<std::string> PassedOver;
    std::vector<Preferences::CarriedSave> Carried;
    std::unique_ptr<IPreferenceStore> Store;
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

} // namespace

const std::string& Preferences::SaveDirectory() {
    State& state = Current();
    if (!state.SaveDirectory) {
        state.PassedOver.clear();
        std::vector<fs::path> passedOver;
        state.SaveDirectory = DetermineSaveDirectory(ProgramFolder(), DocumentsFolder(),
                                                     LocalApplicationDataFolder(), &state.PassedOver, &passedOver);
        state.Carried = CarrySaves(passedOver, *state.SaveDirectory);
    }
    return *state.SaveDirectory;
}

const std::vector<std::string>& Preferences::PassedOverFolders() {
    return Current().PassedOver;
}

const std::vector<Preferences::CarriedSave>& Preferences::CarriedSaves() {
    return Current().Carried;
}

std::vector<Preferences::CarriedSave> Preferences::CarrySaves(const std::vector<fs::path>& passedOver,
                                                              const fs::path& folder) {
    std::vector<CarriedSave> carried;
    for (const char* name : {GameSaveFileName, SettingsFileName}) {
        // The newest copy that reads and loads: a damaged one is no one's progress.
        std::optional<fs::path> from;
        std::string text;
        fs::file_time_type changed;
        for (const fs::path& candidate : passedOver) {
            try {
                std::optional<std::string> read = FilePreferenceStore(candidate.string()).Read(name);
                if (!read)
                    continue;
                PreferenceJson::Read(*read);
                std::error_code error;
                const fs::file_time_type when = fs::last_write_time(candidate / name, error);
                if (error || (from && when <= changed))
                    continue;
                from = candidate, text = std::move(*read), changed = when;
            } catch (const std::exception&) {
                // Unreadable or not JSON: passed over like the folder.
            }
        }
        if (!from)
            continue;
        const fs::path target = folder / name;
        std::error_code absent;
        const fs::file_time_type there = fs::last_write_time(target, absent);
        if (!absent && there >= changed)
            continue;
        CarriedSave save{name, *from, std::nullopt};
        try {
            if (!absent)
                fs::copy_file(target, folder / (std::string(name) + ReplacedSuffix),
                              fs::copy_options::overwrite_existing);
            FilePreferenceStore(folder.string()).Write(name, text);
            std::error_code ignored;
            fs::last_write_time(target, changed, ignored);
        } catch (const std::exception& error) {
            save.Failure = error.what();
        }
        carried.push_back(std::move(save));
    }
    return carried;
}

void Preferences::SetSaveDirectory(std::string directory) {
    State& state = Current();
    state.SaveDirectory = std::move(directory);
    state.Carried.clear();
    state.Store.reset();
}

IPreferenceStore& Preferences::Store() {
    State& state = Current();
    if (!state.Store) {
        state.Store = std::make_unique<FilePreferenceStore>(SaveDirectory());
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
    LoadFile(SettingsFile());
    LoadFile(GameSaveFile());
    PreferenceLog::Loaded(Store().TypeName());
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
        RetryLater(error);
        return;
    }
    state.SaveRequested = false;
    state.FailedAttempts = 0;
}

void Preferences::WriteFiles() {
    for (PreferenceFile* file : {&SettingsFile(), &GameSaveFile()}) {
        if (!file->Dirty()) {
            continue;
        }
        std::string json = file->ToJson();
        IPreferenceStore& store = Store();
        if (file->DamagedOnDisk()) {
            store.KeepDamaged(file->FileName());
            file->SetDamagedOnDisk(false);
        }
        store.Write(file->FileName(), json);
        file->SetDirty(false);
        PreferenceLog::Saved(file->FileName());
    }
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

void Preferences::SetClock(std::function<int64_t()> clock) {
    Current().Clock = std::move(clock);
}

void Preferences::Reset() {
    State& state = Current();
    state.SaveDirectory.reset();
    state.PassedOver.clear();
    state.Carried.clear();
    state.Store.reset();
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

std::string Preferences::DetermineSaveDirectory(const fs::path& programFolder,
                                                const std::optional<fs::path>& documents,
                                                const std::optional<fs::path>& localApplicationData,
                                                std::vector<std::string>* passedOver,
                                                std::vector<fs::path>* passedOverFolders) {
    auto usable = [passedOver, passedOverFolders](const fs::path& candidate) {
        std::optional<std::string> why = ProbeFolder(candidate);
        if (why && passedOver != nullptr) {
            passedOver->push_back(candidate.string() + " (" + *why + ")");
        }
        if (why && passedOverFolders != nullptr) {
            passedOverFolders->push_back(candidate);
        }
        return !why;
    };
    if (!programFolder.empty() && !IsInsideMacAppBundle(programFolder)) {
        fs::path candidate = programFolder / SaveFolderName;
        if (usable(candidate)) {
            return candidate.string();
        }
    }
    for (const auto& base : {documents, localApplicationData}) {
        if (base && !base->empty()) {
            fs::path candidate = *base / SaveFolderName;
            if (usable(candidate)) {
                return candidate.string();
            }
        }
    }
    return ".";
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
