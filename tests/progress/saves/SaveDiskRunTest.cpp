// Runs of the built program whose save folders are full, read-only or shared with a second game: a
// finish is kept wherever a folder can be written, and every later start holds it. The small disks
// are real file systems (tmpfs) and read-only views, mounted in a mount namespace of the test's own
// that ends with it.
#include "progress/PreferenceFile.h"
#include "progress/Preferences.h"
#include "tests/support/HangGuard.h"
#include "tests/support/Needs.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/ProgramDisplayTest.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumbrix::test::saves::disk {
namespace {

namespace fs = std::filesystem;

constexpr const char* OldSave = R"({"SCORE_0_0": 4500, "STARS_0_0": 3, "UNLOCKED_LEVELS_0": 1})";
constexpr const char* OldSettings = R"({"PREFS_INTRO_WATCHED": true, "MUSIC_ON": true, "SOUND_ON": true})";
// Level file 45 is the first chapter's second slot.
constexpr int Level = 45;
constexpr const char* LevelRecord = "SCORE_0_1";

// A mount namespace for this thread and the programs it starts, in which small file systems are
// mounted and folders made read-only; everything mounted goes, and the thread returns to the
// namespace it came from, with the object.
class PrivateMounts {
public:
    PrivateMounts() {
        home_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (home_ < 0 || ::unshare(CLONE_NEWNS) != 0) {
            problem_ = std::string("a mount namespace of its own (") + std::strerror(errno) + "): run as root";
            return;
        }
        // Nothing mounted here may reach the machine's own namespace.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            problem_ = std::string("private mounts (") + std::strerror(errno) + ")";
            return;
        }
        ready_ = true;
    }
    ~PrivateMounts() {
        for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
        if (home_ >= 0) {
            ::setns(home_, CLONE_NEWNS);
            ::close(home_);
        }
    }
    PrivateMounts(const PrivateMounts&) = delete;
    PrivateMounts& operator=(const PrivateMounts&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Problem() const { return problem_; }

    // A file system of the given size at folder, made if need be.
    void Disk(const fs::path& folder, size_t bytes) {
        fs::create_directories(folder);
        Mount("tmpfs", folder, "tmpfs", 0, "size=" + std::to_string(bytes));
    }
    // what seen at where, which must exist and be of its kind (a file or a folder).
    void Bind(const fs::path& what, const fs::path& where) { Mount(what.c_str(), where, nullptr, MS_BIND, ""); }
    // A folder bound over itself, so it alone can be made read-only and writable again.
    void SetReadOnly(const fs::path& folder, bool readOnly) {
        if (std::find(mounted_.begin(), mounted_.end(), folder) == mounted_.end())
            Bind(folder, folder);
        const unsigned long flags = MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0);
        if (::mount(nullptr, folder.c_str(), nullptr, flags, nullptr) != 0)
            ADD_FAILURE() << "remount of " << folder << ": " << std::strerror(errno);
    }

private:
    void Mount(const char* source, const fs::path& where, const char* type, unsigned long flags,
               const std::string& options) {
        if (::mount(source, where.c_str(), type, flags, options.empty() ? nullptr : options.c_str()) != 0) {
            ADD_FAILURE() << "mount at " << where << ": " << std::strerror(errno);
            return;
        }
        mounted_.push_back(where);
    }

    int home_ = -1;
    bool ready_ = false;
    std::string problem_;
    std::vector<fs::path> mounted_;
};

// Fills the file system of folder to its last byte with one file, and returns its path.
fs::path Fill(const fs::path& folder) {
    const fs::path filler = folder / "filler";
    const int file = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string block(4096, 'f');
    while (file >= 0 && ::write(file, block.data(), block.size()) > 0) {
    }
    // A last part-block.
    while (file >= 0 && ::write(file, block.data(), 1) > 0) {
    }
    ::close(file);
    return filler;
}

// Gives bytes of a file system back from the end of the filler.
void Free(const fs::path& filler, uintmax_t bytes) {
    fs::resize_file(filler, fs::file_size(filler) - std::min(bytes, fs::file_size(filler)));
}

void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

PreferenceFile Saved(const fs::path& folder) {
    PreferenceFile file(Preferences::GameSaveFileName);
    file.LoadJson(ReadAll(folder / Preferences::GameSaveFileName));
    return file;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The program over saves that meet a full disk, a read-only folder or a second game. The documents
// and data folders lie outside the home folder, whose name the logs would hide.
class SaveDiskRunTest : public lumbrix::test::ProgramDisplayTest {
protected:
    void SetUp() override {
        ProgramDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        program_.PutSample(1090, Level);
        Put(Elsewhere.Path() / "none.txt", "");
        Put(program_.Saves() / Preferences::GameSaveFileName, OldSave);
        Put(program_.Saves() / Preferences::SettingsFileName, OldSettings);
    }
    // On the suite's X server, or on the one named.
    std::string Environment(const std::string& display = "") const {
        return "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 DISPLAY=" +
               (display.empty() ? display_->Display() : display) + " HOME='" + (Elsewhere.Path() / "hm").string() + "' XDG_DOCUMENTS_DIR='" +
               (Elsewhere.Path() / "Documents").string() + "' XDG_DATA_HOME='" +
               (Elsewhere.Path() / "share").string() + "'";
    }
    // The documents folder's saves.
    fs::path Documents() const { return Elsewhere.Path() / "Documents" / Preferences::SaveFolderName; }
    // Level 45 played to its end (the sample finishes by itself), then the program ends.
    int Finish() { return program_.Run(Environment(), Arguments(600) + " --level " + std::to_string(Level)); }
    // A start that only shows the splash.
    int Start() { return program_.Run(Environment(), Arguments(30)); }
    // Runs that shoot nothing draw no frame, and are updated and counted as drawn ones are.
    std::string Arguments(int frames) const {
        return "--frame-time 0.0166667 --draw-shots-only --input-script '" + (Elsewhere.Path() / "none.txt").string() +
               "' --quit-after-frames " + std::to_string(frames);
    }

    TempFolder Elsewhere;
    ProgramCopy program_{true};
};

// The saves beside the program are on a small disk with a few kilobytes free: the folder passes the
// probe, the finish does not fit. It goes to the documents folder, and once the disk has room again
// the next start brings it back beside the program.
TEST_F(SaveDiskRunTest, ANearlyFullSaveFolderGivesTheFinishToTheNextFolder) {
    PrivateMounts mounts;
    LUMBRIX_NEEDS(mounts.Ready(), mounts.Problem());
    mounts.Disk(program_.Saves(), 256 * 1024);
    // A save of a hundred kilobytes: the old records and notes of someone's.
    std::string large = std::string(OldSave).substr(0, std::string(OldSave).size() - 1);
    for (int i = 0; i < 1600; ++i)
        large += ", \"NOTE_" + std::to_string(i) + "\": \"" + std::string(48, 'n') + "\"";
    Put(program_.Saves() / Preferences::GameSaveFileName, large + "}");
    Put(program_.Saves() / Preferences::SettingsFileName, OldSettings);
    ASSERT_GT(fs::file_size(program_.Saves() / Preferences::GameSaveFileName), 100000u);
    const fs::path filler = Fill(program_.Saves());
    Free(filler, 8 * 1024);

    ASSERT_EQ(Finish(), 0) << program_.Err();
    const std::string first = program_.Out();
    ASSERT_NE(first.find("Finished level 45: stars 1"), std::string::npos) << first;
    EXPECT_EQ(Count(first, "Lumbrix.Preferences Could not save in " + program_.Saves().string() + " ("), 1u)
        << first;
    EXPECT_NE(first.find("No space left on device"), std::string::npos) << first;
    EXPECT_NE(first.find("; the saves go to " + Documents().string() + " now"), std::string::npos) << first;
    EXPECT_EQ(first.find("SaveAbandoned"), std::string::npos) << first;
    const PreferenceFile written = Saved(Documents());
    EXPECT_TRUE(written.Contains(LevelRecord)) << "the finish";
    EXPECT_EQ(written.GetInt("STARS_0_0", 0), 3) << "with the old records";
    EXPECT_TRUE(written.Contains("NOTE_1599"));

    fs::remove(filler);
    ASSERT_EQ(Start(), 0) << program_.Err();
    const std::string second = program_.Out();
    const size_t carried = second.find("Carried lumbrix_gamesave.json from " + Documents().string());
    ASSERT_NE(carried, std::string::npos) << second;
    EXPECT_NE(second.find(" into " + program_.Saves().string() + ", where the saves go now", carried),
              std::string::npos)
        << second;
    EXPECT_TRUE(Saved(program_.Saves()).Contains(LevelRecord)) << "the finish is beside the program again";
}

// The folder beside the program was read-only while a level was finished (in the documents
// folder); once the player makes it writable again, the start there shows and keeps the finish.
TEST_F(SaveDiskRunTest, AFinishMadeWhileTheFolderWasReadOnlyIsKeptOnceItIsWritable) {
    PrivateMounts mounts;
    LUMBRIX_NEEDS(mounts.Ready(), mounts.Problem());
    mounts.SetReadOnly(program_.Saves(), true);
    ASSERT_EQ(Finish(), 0) << program_.Err();
    ASSERT_NE(program_.Out().find("Finished level 45: stars 1"), std::string::npos) << program_.Out();
    EXPECT_NE(program_.Out().find("passed over " + program_.Saves().string() + " (Read-only file system)"),
              std::string::npos)
        << program_.Out();
    ASSERT_TRUE(Saved(Documents()).Contains(LevelRecord));

    mounts.SetReadOnly(program_.Saves(), false);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the first start once writable" : "the next");
        ASSERT_EQ(Start(), 0) << program_.Err();
        EXPECT_EQ(Count(program_.Out(), "Carried lumbrix_gamesave.json from " + Documents().string()),
                  start == 0 ? 1u : 0u)
            << program_.Out();
        const PreferenceFile kept = Saved(program_.Saves());
        EXPECT_TRUE(kept.Contains(LevelRecord)) << "the finish";
        EXPECT_EQ(kept.GetInt("STARS_0_0", 0), 3) << "beside the old records";
    }
}

// The read-only folder's save is dated a year ahead of the clock: the finish saved since in the
// documents folder is newer whatever the times say, and stays at every later start.
TEST_F(SaveDiskRunTest, ASaveDatedAheadOfTheClockNeverReplacesANewerFinish) {
    PrivateMounts mounts;
    LUMBRIX_NEEDS(mounts.Ready(), mounts.Problem());
    for (const char* file : {Preferences::GameSaveFileName, Preferences::SettingsFileName})
        fs::last_write_time(program_.Saves() / file,
                            fs::file_time_type::clock::now() + std::chrono::hours(24 * 365));
    mounts.SetReadOnly(program_.Saves(), true);
    ASSERT_EQ(Finish(), 0) << program_.Err();
    ASSERT_TRUE(Saved(Documents()).Contains(LevelRecord));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_EQ(Start(), 0) << program_.Err();
        EXPECT_EQ(program_.Out().find("Carried "), std::string::npos) << program_.Out();
        EXPECT_TRUE(Saved(Documents()).Contains(LevelRecord)) << "the finish is kept";
        EXPECT_FALSE(fs::exists(Documents() / "lumbrix_gamesave.json.replaced"));
    }
}

// Program, save folder and home on one file system filled to the last byte: no folder can be
// written, and a returning player still plays from their saves, told in one line that this run's
// progress cannot be kept.
TEST_F(SaveDiskRunTest, OnOneFullDiskAReturningPlayerPlaysFromTheOldSaves) {
    // Made before the mounts, so it goes after them: nothing is removed through a mount.
    TempFolder outside;
    PrivateMounts mounts;
    LUMBRIX_NEEDS(mounts.Ready(), mounts.Problem());
    const fs::path disk = outside.Path() / "disk";
    mounts.Disk(disk, 256 * 1024);
    const fs::path game = disk / "game";
    fs::create_directories(game);
    // The program and its content are seen on the disk without taking its room.
    std::ofstream(game / "lumbrix").close();
    mounts.Bind(program_.Folder() / "lumbrix", game / "lumbrix");
    for (const char* content : {"Assets", "Resources"}) {
        fs::create_directories(game / content);
        mounts.Bind(program_.Folder() / content, game / content);
    }
    const fs::path saves = game / Preferences::SaveFolderName;
    Put(saves / Preferences::GameSaveFileName, OldSave);
    Put(saves / Preferences::SettingsFileName, OldSettings);
    for (const char* folder : {"hm", "Documents", "share"})
        fs::create_directories(disk / folder);
    Fill(disk);

    const std::string command =
        "cd '" + game.string() + "' && " + HangGuard() + "env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
        "ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + display_->Display() + " HOME='" + (disk / "hm").string() +
        "' XDG_DOCUMENTS_DIR='" + (disk / "Documents").string() + "' XDG_DATA_HOME='" + (disk / "share").string() +
        "' ./lumbrix " + Arguments(500) + " > '" + (outside.Path() / "out.txt").string() + "' 2> '" +
        (outside.Path() / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    // Errors go to the console's error output.
    const std::string out = ReadAll(outside.Path() / "out.txt") + ReadAll(outside.Path() / "err.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_EQ(Count(out, "No save folder can be written (passed over " + saves.string() + " ("), 1u) << out;
    EXPECT_NE(out.find("this run plays from the saves in " + saves.string() + " and its progress cannot be kept"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Lumbrix.Flow Screen: main menu"), std::string::npos) << "a returning player's start\n" << out;
    EXPECT_EQ(out.find("Screen: level 0"), std::string::npos) << out;
    for (const char* noise : {"SaveFailed", "SaveAbandoned", "Could not save in", "Unhandled"})
        EXPECT_EQ(out.find(noise), std::string::npos) << noise << "\n" << out;
    EXPECT_EQ(ReadAll(saves / Preferences::GameSaveFileName), OldSave);
}

// A program started by the test in the background, in a process group of its own.
class Background {
public:
    Background(const fs::path& folder, const std::string& environment, const std::string& arguments) {
        const std::string command = "cd '" + folder.string() + "' && exec " + HangGuard() + "env " + environment +
                                    " ./lumbrix " + arguments + " > second.txt 2>&1";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid_ > 0)
            ::setpgid(pid_, pid_);
    }
    ~Background() {
        if (pid_ > 0 && !done_) {
            ::kill(-pid_, SIGKILL);
            Wait();
        }
    }
    bool Exited() {
        int status = 0;
        if (done_ || ::waitpid(pid_, &status, WNOHANG) != pid_)
            return done_;
        done_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    int Wait() {
        int status = 0;
        if (!done_ && ::waitpid(pid_, &status, 0) == pid_) {
            done_ = true;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return code_;
    }

private:
    pid_t pid_ = -1;
    bool done_ = false;
    int code_ = -1;
};

// The process of an X server: the peer of a connection to its socket.
pid_t ServerOf(const XvfbDisplay& display) {
    const std::string path = "/tmp/.X11-unix/X" + display.Display().substr(1);
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known = client >= 0 && ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    if (client >= 0)
        ::close(client);
    return known ? peer.pid : 0;
}

// Two games on one save folder: the second has loaded the saves before the first finishes level 45
// and saves; its own finish of level 4 afterwards keeps the first's.
TEST_F(SaveDiskRunTest, ASecondGameOnTheSameSavesLosesNoRecord) {
    program_.PutSample(1090, 4);
    // The second game's X server is held still: the game loads the saves before it opens its window,
    // and waits for the server there until the first game is done, however busy the machine.
    XvfbDisplay held("1280x720x24");
    LUMBRIX_NEEDS(held.Running(), "a second X server: " << held.Problem());
    const pid_t server = ServerOf(held);
    ASSERT_GT(server, 0);
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    struct Resume {
        pid_t Server;
        ~Resume() { ::kill(Server, SIGCONT); }
    } resume{server};
    Background second(program_.Folder(), Environment(held.Display()), Arguments(600) + " --level 4");
    const fs::path secondOut = program_.Folder() / "second.txt";
    while (ReadAll(secondOut).find("Preferences loaded from") == std::string::npos && !second.Exited())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(second.Exited()) << ReadAll(secondOut);

    ASSERT_EQ(Finish(), 0) << program_.Err();
    ASSERT_TRUE(Saved(program_.Saves()).Contains(LevelRecord));
    ::kill(server, SIGCONT);
    ASSERT_EQ(second.Wait(), 0) << ReadAll(secondOut);
    ASSERT_NE(ReadAll(secondOut).find("Finished level 4: stars 1"), std::string::npos) << ReadAll(secondOut);

    const PreferenceFile kept = Saved(program_.Saves());
    EXPECT_TRUE(kept.Contains(LevelRecord)) << "the first game's finish";
    EXPECT_TRUE(kept.Contains("SCORE_0_3")) << "the second's";
    EXPECT_EQ(kept.GetInt("STARS_0_0", 0), 3) << "the old record";
    EXPECT_EQ(kept.GetInt("UNLOCKED_LEVELS_0", 0), 4);
}

} // namespace
} // namespace lumbrix::test::saves::disk
