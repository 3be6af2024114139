/*
 * Tests FilePreferenceStore against real files in a temporary folder. A write goes to "name.tmp"
 * and is renamed over the file, and must leave no ".tmp" behind, whether it succeeds or fails.
 * Reads accept only a regular file within MaxFileBytes and decode it by its byte-order mark;
 * KeepDamaged moves a file to ".corrupt". The last fixture points Preferences at the folder so
 * that the save policy runs over the real store, from loading a damaged game save to the next
 * clean start.
 */
#include "progress/FilePreferenceStore.h"
#include "tests/progress/saves/SavesFixture.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace lumbrix::test::saves {
namespace {

namespace fs = std::filesystem;
using lumbrix::test::ReadAll;
using lumbrix::test::TempFolder;

// Opened in binary mode with truncation, so fixtures hold exactly these bytes, including embedded
// NULs, with no newline translation.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// The folder a/b does not exist yet. The first write creates both levels, and the second replaces
// the whole content rather than appending to it.
TEST(FilePreferenceStore, WritesCreateTheFolderAndReplaceTheFileWhole) {
    TempFolder temp;
    const fs::path folder = temp.Path() / "a" / "b";
    FilePreferenceStore store(folder.string());
    EXPECT_EQ(store.Read("p.json"), std::nullopt) << "a missing file, or folder, is no error";
    store.Write("p.json", "{}");
    store.Write("p.json", "{\n  \"A\": 1\n}");
    EXPECT_EQ(ReadAll(folder / "p.json"), "{\n  \"A\": 1\n}");
    EXPECT_EQ(store.Read("p.json"), "{\n  \"A\": 1\n}");
    EXPECT_FALSE(fs::exists(folder / "p.json.tmp"));
}

// A leftover ".tmp" is not consulted when reading; the real file's "old" is returned.
TEST(FilePreferenceStore, AStaleTemporaryFileIsIgnoredAndNeverWrittenThrough) {
    TempFolder temp;
    FilePreferenceStore store(temp.Path().string());
    WriteBytes(temp.Path() / "p.json", "old");
    WriteBytes(temp.Path() / "p.json.tmp", "{\"half");
    EXPECT_EQ(store.Read("p.json"), "old");
    // A link left where the ".tmp" goes must not lead the write elsewhere.
    fs::remove(temp.Path() / "p.json.tmp");
    WriteBytes(temp.Path() / "outside", "keep");
    fs::create_symlink(temp.Path() / "outside", temp.Path() / "p.json.tmp");
    store.Write("p.json", "new");
    EXPECT_EQ(ReadAll(temp.Path() / "outside"), "keep");
    EXPECT_EQ(ReadAll(temp.Path() / "p.json"), "new");
    // symlink_status does not follow the link, so this checks that the link itself was replaced or
    // removed, not only that its target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Path() / "p.json.tmp")));
}

// Renaming over a folder that still holds a child fails. The test expects IOException, no ".tmp"
// left, and the folder untouched.
TEST(FilePreferenceStore, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder temp;
    FilePreferenceStore store(temp.Path().string());
    // A folder where the file should be: the final rename fails.
    fs::create_directories(temp.Path() / "p.json" / "inside");
    EXPECT_THROW(store.Write("p.json", "{}"), tarvel2d::IOException);
    EXPECT_FALSE(fs::exists(temp.Path() / "p.json.tmp"));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "p.json" / "inside"));
    // A folder that cannot be made.
    WriteBytes(temp.Path() / "plain", "x");
    // The parent "plain" is a regular file, so the save folder beneath it can never be created.
    FilePreferenceStore blocked((temp.Path() / "plain" / "saves").string());
    EXPECT_THROW(blocked.Write("p.json", "{}"), tarvel2d::IOException);
    // Reading a folder is an input/output error, not a missing file.
    EXPECT_THROW(store.Read("p.json"), tarvel2d::IOException);
}

// Each special file is refused with its own reason in the message, which names the full path.
TEST(FilePreferenceStore, OnlyARegularFileWithinTheBoundIsRead) {
    TempFolder temp;
    FilePreferenceStore store(temp.Path().string());
    // Each would otherwise read until memory runs out, or wait for a writer for ever.
    fs::create_symlink("/dev/zero", temp.Path() / "zero.json");
    ASSERT_EQ(::mkfifo((temp.Path() / "fifo.json").c_str(), 0644), 0);
    fs::create_directory(temp.Path() / "folder.json");
    {
        std::ofstream(temp.Path() / "large.json") << "{}";
        // Raised one byte past the bound; the file is extended with zeros, so no large content is
        // written.
        fs::resize_file(temp.Path() / "large.json", FilePreferenceStore::MaxFileBytes + 1);
    }
    const std::pair<const char*, const char*> cases[] = {
        {"zero.json", "it is not a regular file."},
        {"fifo.json", "it is not a regular file."},
        {"folder.json", "it is a folder."},
        {"large.json", "it is larger than the 16 MiB a preference file may hold."},
    };
    for (const auto& [name, why] : cases) {
        try {
            store.Read(name);
            ADD_FAILURE() << name;
        } catch (const tarvel2d::IOException& error) {
            EXPECT_EQ(error.what(), "Could not read " + (temp.Path() / name).string() + ": " + why);
        }
    }
    // Exactly MaxFileBytes is accepted and read whole.
    fs::resize_file(temp.Path() / "large.json", FilePreferenceStore::MaxFileBytes);
    EXPECT_EQ(store.Read("large.json")->size(), FilePreferenceStore::MaxFileBytes) << "the bound itself is read";
}

// An existing ".corrupt" is replaced by the newer damaged file. A second call with no file left
// must not throw.
TEST(FilePreferenceStore, KeepingADamagedFileMovesItAside) {
    TempFolder temp;
    FilePreferenceStore store(temp.Path().string());
    WriteBytes(temp.Path() / "p.json", "{");
    WriteBytes(temp.Path() / "p.json.corrupt", "older");
    store.KeepDamaged("p.json");
    EXPECT_EQ(ReadAll(temp.Path() / "p.json.corrupt"), "{");
    EXPECT_FALSE(fs::exists(temp.Path() / "p.json"));
    EXPECT_NO_THROW(store.KeepDamaged("p.json")) << "nothing left to keep";
}

TEST(FilePreferenceStore, TextIsDecodedByItsByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // The UTF-32 little-endian mark FF FE 00 00 starts with the UTF-16 little-endian mark FF FE,
    // so that case passes only if the four-byte mark is recognised. In the last case, FF FE 00 D8
    // is not a UTF-32 mark, so 00 D8 is read as the lone surrogate D800. Each invalid byte or
    // truncated sequence becomes one U+FFFD: the overlong C0 AF gives two and the encoded
    // surrogate ED A0 80 gives three.
    const Case cases[] = {
        {"no mark", "{\"\xC3\xA9\"}", "{\"\xC3\xA9\"}"},
        {"UTF-8 mark", "\xEF\xBB\xBF{}", "{}"},
        {"UTF-16 little-endian", std::string("\xFF\xFE{\0\xE9\0}\0", 8), "{\xC3\xA9}"},
        {"UTF-16 big-endian with a pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
        {"UTF-32 little-endian", std::string("\xFF\xFE\0\0{\0\0\0", 8), "{"},
        {"UTF-32 big-endian", std::string("\0\0\xFE\xFF\0\0\0}", 8), "}"},
        {"invalid UTF-8 bytes become U+FFFD",
         "a\xFF"
         "b\xC3",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {"an overlong form is invalid", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an encoded surrogate is invalid", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a lone UTF-16 surrogate and an odd byte", std::string("\xFF\xFE\x00\xD8x", 5),
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilePreferenceStore::Decode(c.bytes), c.text) << c.name;
    }
}

// Every failing candidate must give false, not an exception.
TEST(SaveFolder, EveryFilesystemErrorOfACandidateIsAnswerFalse) {
    TempFolder temp;
    WriteBytes(temp.Path() / "plain", "x");
    const fs::path failing[] = {
        temp.Path() / "plain" / "below",     // not a folder
        temp.Path() / std::string(300, 'n'), // name too long
        fs::path(),                          // no path at all
        temp.Path() / "plain",               // a file, not a folder
    };
    for (const fs::path& folder : failing) {
        EXPECT_FALSE(Preferences::TryCreateDirectory(folder)) << folder;
    }
    // Intermediate folders are created, since "fine" does not exist either.
    EXPECT_TRUE(Preferences::TryCreateDirectory(temp.Path() / "fine" / "deep"));
}

// The real store under the save policy: what a damaged file becomes on disk.
class FileSaves : public SavesTest {
protected:
    // The save directory is pointed at this test's own folder, so Preferences reads and writes
    // through the file store there.
    void SetUp() override {
        SavesTest::SetUp();
        Preferences::SetSaveDirectory(Temp.Path().string());
    }
    TempFolder Temp;
};

// The game save holds a truncated "{", and the preferences file is valid apart from its UTF-8
// mark.
TEST_F(FileSaves, ADamagedGameSaveIsKeptAsCorruptAndAFreshOneWritten) {
    WriteBytes(Temp.Path() / "lumbrix_gamesave.json", "{");
    WriteBytes(Temp.Path() / "lumbrix_preferences.json",
               "\xEF\xBB\xBF{\"SOUND_ON\": false, \"MUSIC_ON\": true}");
    UserData& data = UserData::Instance();
    EXPECT_TRUE(data.SoundDisabled()) << "a byte-order mark is read past";
    EXPECT_EQ(Log->Lines().front(),
              "LoadFailed: Could not load lumbrix_gamesave.json; starting with empty preferences");
    EXPECT_EQ(Log->Lines().back(), "Loaded: Preferences loaded from FilePreferenceStore");
    // The damaged file waits for the first save the game requests.
    EXPECT_TRUE(fs::exists(Temp.Path() / "lumbrix_gamesave.json"));
    // The save runs on Update after it is requested. Only then is the damaged file moved aside and
    // replaced with the empty object.
    Preferences::RequestSave();
    Preferences::Update();
    EXPECT_EQ(ReadAll(Temp.Path() / "lumbrix_gamesave.json.corrupt"), "{");
    EXPECT_EQ(ReadAll(Temp.Path() / "lumbrix_gamesave.json"), "{}");
    EXPECT_EQ(ReadAll(Temp.Path() / "lumbrix_preferences.json"),
              "\xEF\xBB\xBF{\"SOUND_ON\": false, \"MUSIC_ON\": true}")
        << "a file that loaded is not rewritten without a change";
    // The next run loads cleanly.
    Log->Entries.clear();
    // Resetting and creating UserData again simulates the next run. The log must then hold only
    // the single Loaded line.
    UserData::ResetInstance();
    UserData::Instance();
    EXPECT_THAT(Log->Lines(), ::testing::ElementsAre("Loaded: Preferences loaded from FilePreferenceStore"));
}

} // namespace
} // namespace lumbrix::test::saves
