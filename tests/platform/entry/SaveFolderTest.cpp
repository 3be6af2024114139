/*
 * Tests how Preferences picks the save folder. DetermineSaveDirectory tries the program's folder,
 * then the documents folder, then the data folder, and then "." as a last resort. Each candidate
 * is proved by creating its Lumbrix_SaveData folder and writing a probe file there, and the probe
 * is removed afterwards. Each failed candidate can be listed with the system's reason. The last
 * three tests cover how the XDG folders are read and how a macOS application bundle is spotted.
 * Tests that change the process environment or its resource limits put them back before ending.
 */
#include "progress/Preferences.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lumbrix::Preferences;
using lumbrix::test::TempFolder;

// Counts the direct entries of folder. fs::directory_iterator throws when the folder cannot be
// opened, so each call here also requires that the candidate folder really was created.
size_t CountEntries(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(SaveFolderTest, UnwritableFirstCandidateMovesToTheNext) {
    TempFolder temp;
    // A regular file where a folder should be: no folder can be made below it, even as root.
    fs::path blocked = temp.Path() / "blocked";
    std::ofstream(blocked) << "x";
    fs::path documents = temp.Path() / "Documents";
    fs::path data = temp.Path() / "share";

    std::vector<std::string> passedOver;
    // The program folder lies under a regular file, so the first candidate fails with the system's
    // ENOTDIR text and documents is chosen. passedOver then holds exactly that one entry, so a
    // candidate that succeeds adds nothing to it.
    EXPECT_EQ(Preferences::DetermineSaveDirectory(blocked / "bin", documents, data, &passedOver),
              (documents / "Lumbrix_SaveData").string());
    EXPECT_EQ(CountEntries(documents / "Lumbrix_SaveData"), 0u) << "the probe file stays behind";
    EXPECT_EQ(passedOver, std::vector<std::string>{(blocked / "bin" / "Lumbrix_SaveData").string() +
                                                   " (Not a directory)"});
    // Both the program and documents folders lie under the file, so the data folder is next; the
    // vector of passed-over folders may be left out.
    EXPECT_EQ(Preferences::DetermineSaveDirectory(blocked / "bin", blocked / "Documents", data),
              (data / "Lumbrix_SaveData").string());
    // With no documents folder and the data folder itself a file, every candidate fails and "." is
    // what is left.
    EXPECT_EQ(Preferences::DetermineSaveDirectory(blocked / "bin", std::nullopt, blocked), ".");
    // A writable program folder wins at once, so documents and data are never tried.
    EXPECT_EQ(Preferences::DetermineSaveDirectory(temp.Path() / "game", documents, data),
              (temp.Path() / "game" / "Lumbrix_SaveData").string());
}

TEST(SaveFolderTest, ADiskThatTakesNoByteIsPassedOverWithoutAProbeLeftBehind) {
    TempFolder temp;
    const fs::path program = temp.Path() / "game";
    const fs::path documents = temp.Path() / "Documents";
    // A file size limit of nothing fails each write as a full disk does: the probe's name is
    // taken, not a byte of it.
    struct rlimit before {};
    // The old limit and the SIGXFSZ handler are kept for restoring. With the signal ignored, a
    // write past the limit fails with EFBIG instead of ending the test process.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = before;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    std::vector<std::string> passedOver;
    const std::string chosen = Preferences::DetermineSaveDirectory(program, documents, std::nullopt, &passedOver);
    // Put back straight after the one call, before any check runs, so no later code runs without
    // the ability to write.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(chosen, ".");
    // The last resort is probed too: a folder that cannot be written keeps nothing.
    EXPECT_EQ(passedOver, (std::vector<std::string>{(program / "Lumbrix_SaveData").string() + " (File too large)",
                                                    (documents / "Lumbrix_SaveData").string() + " (File too large)",
                                                    ". (File too large)"}));
    // Making a folder takes no file bytes, so both candidate folders exist, and each failed probe
    // was removed again.
    EXPECT_EQ(CountEntries(program / "Lumbrix_SaveData"), 0u);
    EXPECT_EQ(CountEntries(documents / "Lumbrix_SaveData"), 0u);
    EXPECT_TRUE(Preferences::TryCreateDirectory(program / "Lumbrix_SaveData")) << "the limit is gone again";
}

TEST(SaveFolderTest, RelativeXdgFoldersAreIgnored) {
    struct Saved {
        const char* Name;
        std::optional<std::string> Value;
    };
    std::vector<Saved> saved;
    // Each value is saved and restored at the end. EXPECT failures do not return early, so the
    // restore always runs.
    for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    setenv("HOME", "/home/player", 1);
    struct Case {
        const char* value;
        fs::path documents;
        fs::path data;
    };
    const Case cases[] = {
        {"/srv/docs", "/srv/docs", "/srv/docs"},
        // A relative value would land the saves beside the program; it counts as unset.
        {"Documents", "/home/player/Documents", "/home/player/.local/share"},
        {"./x", "/home/player/Documents", "/home/player/.local/share"},
        {"", "/home/player/Documents", "/home/player/.local/share"},
    };
    // Both variables get the same value each round. An absolute one is used as given, while a
    // relative or empty one falls back to HOME plus Documents or .local/share.
    for (const Case& c : cases) {
        setenv("XDG_DOCUMENTS_DIR", c.value, 1);
        setenv("XDG_DATA_HOME", c.value, 1);
        EXPECT_EQ(Preferences::DocumentsFolder(), std::optional<fs::path>(c.documents)) << c.value;
        EXPECT_EQ(Preferences::LocalApplicationDataFolder(), std::optional<fs::path>(c.data)) << c.value;
    }
    for (const Saved& s : saved) {
        if (s.Value) {
            setenv(s.Name, s.Value->c_str(), 1);
        } else {
            unsetenv(s.Name);
        }
    }
}

TEST(SaveFolderTest, ProgramInsideAnApplicationBundleSavesInDocuments) {
    TempFolder temp;
    fs::path program = temp.Path() / "Lumbrix.APP" / "contents" / "macos";
    fs::create_directories(program);
    fs::path documents = temp.Path() / "Documents";
    // The bundle's MacOS folder exists and is writable, yet it is skipped outright, even with its
    // odd casing. The saves go to documents and nothing is made inside the bundle.
    EXPECT_EQ(Preferences::DetermineSaveDirectory(program, documents, std::nullopt),
              (documents / "Lumbrix_SaveData").string());
    EXPECT_FALSE(fs::exists(program / "Lumbrix_SaveData"));
}

TEST(SaveFolderTest, BundleDetection) {
    // The rule these cases pin down: a component ending in .app, directly followed by Contents and
    // then MacOS, matched whatever the case. Deeper folders, a trailing slash and relative paths
    // still count; a bare "app" folder or another subfolder of Contents does not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/Applications/Lumbrix.app/Contents/MacOS", true},
        {"/Applications/Lumbrix.app/Contents/MacOS/", true},
        {"/Applications/Lumbrix.app/Contents/MacOS/bin/x", true},
        {"/a/b.APP/contents/macos", true},
        {"/a/app/Contents/MacOS", false},
        {"/a/b.app/Contents/Resources", false},
        {"/a/b.app/MacOS", false},
        {"/opt/lumbrix", false},
        {"relative/x.app/Contents/MacOS", true},
        {"", false},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(Preferences::IsInsideMacAppBundle(path), expected) << path;
    }
}

} // namespace
