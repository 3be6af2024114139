/*
 * Picks, once per run, the folder where saved files live. Candidates are tried in order: beside
 * the program (unless inside a macOS bundle), then the documents folder, then local application
 * data, then ".". Each candidate must be created and then proven writable with a short-lived probe
 * file. The documents and data folders come from absolute XDG variables or from HOME, and the
 * program folder comes from the /proc link.
 */
#include "flow/Preferences.h"

#include "engine/util/Invariant.h"
#include "engine/util/RandomId.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// An unset or empty HOME gives none, so the callers report no folder rather than resolve against
// the working folder.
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

} // namespace

// A function-local static is computed on first call only, so later changes to the environment or
// to folder permissions do not move the save folder during the run.
const std::string& Preferences::SaveDirectory() {
    static const std::string directory =
        DetermineSaveDirectory(ProgramFolder(), DocumentsFolder(), LocalApplicationDataFolder());
    return directory;
}

std::string Preferences::DetermineSaveDirectory(const fs::path& programFolder,
                                                const std::optional<fs::path>& documents,
                                                const std::optional<fs::path>& localApplicationData) {
    // An empty program folder means the executable link could not be read, and this candidate is
    // skipped.
    if (!programFolder.empty() && !IsInsideMacAppBundle(programFolder)) {
        fs::path candidate = programFolder / SaveFolderName;
        if (TryCreateDirectory(candidate)) {
            return candidate.string();
        }
    }
    for (const auto& base : {documents, localApplicationData}) {
        if (base && !base->empty()) {
            fs::path candidate = *base / SaveFolderName;
            if (TryCreateDirectory(candidate)) {
                return candidate.string();
            }
        }
    }
    // A relative ".", resolved against the working folder, is used when no candidate proves
    // writable.
    return ".";
}

// Walks upward one component at a time. For "/A/Foo.app/Contents/MacOS/bin", the walk reaches
// ".../MacOS", whose parent is "Contents" and grandparent "Foo.app", so the result is true.
bool Preferences::IsInsideMacAppBundle(const fs::path& path) {
    using tarvel2d::Invariant::EqualsIgnoreCase;
    fs::path current = path.lexically_normal();
    // A trailing separator leaves an empty filename, so the walk starts from the folder it names.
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
        // At the root, the parent equals the path, and the walk stops there instead of looping.
        if (parent == current) {
            break;
        }
        current = parent;
    }
    return false;
}

bool Preferences::TryCreateDirectory(const fs::path& folder) {
    try {
        std::error_code error;
        fs::create_directories(folder, error);
        // An existing plain file with the folder's name passes create_directories but fails
        // is_directory.
        if (error || !fs::is_directory(folder, error)) {
            return false;
        }
        // A random name keeps the probe from overwriting a file already in the folder.
        fs::path probe = folder / (".write_test_" + tarvel2d::RandomId::Hex32());
        {
            std::ofstream file(probe, std::ios::out | std::ios::binary | std::ios::trunc);
            if (!file) {
                return false;
            }
            file << "test";
            file.flush();
            if (!file) {
                return false;
            }
        }
        // The candidate counts only if the probe can also be deleted.
        return fs::remove(probe, error) && !error;
    } catch (...) {
        // Any failure while probing moves on to the next candidate.
        return false;
    }
}

fs::path Preferences::ProgramFolder() {
    std::error_code error;
    // This reads the Linux /proc link; on failure the empty path makes DetermineSaveDirectory skip
    // this candidate.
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
