#pragma once

#include "tests/support/HangGuard.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace lumbrix::test {

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A copy of the built program in a fresh folder of its own, so its save folder (beside the
// program) starts empty; optionally with the generated content beside it.
class ProgramCopy {
public:
    explicit ProgramCopy(bool withContent = false) {
        namespace fs = std::filesystem;
        const fs::path build(LUMBRIX_BUILD_DIR);
        fs::copy_file(build / "lumbrix", Folder() / "lumbrix");
        if (withContent) {
            for (const char* content : {"Assets", "Resources"}) {
                if (fs::exists(build / content)) {
                    fs::copy(build / content, Folder() / content, fs::copy_options::recursive);
                }
            }
        }
    }

    const std::filesystem::path& Folder() const { return folder_.Path(); }
    std::filesystem::path Saves() const { return Folder() / "Lumbrix_SaveData"; }

    // Runs "./lumbrix arguments" in the folder under "env environment" and returns its exit code
    // (-1 when it did not exit normally, 124 when it hung past the guard, so a dialog cannot hang a
    // test); standard output and error go to out.txt and err.txt. The documents and data folders
    // are the copy's own unless the environment names others: every start reads the saves found
    // there, and the tester's own must not come into a test.
    int Run(const std::string& environment, const std::string& arguments) const {
        const std::string own = "env XDG_DOCUMENTS_DIR='" + (Folder() / "Documents").string() + "' XDG_DATA_HOME='" +
                                (Folder() / "share").string() + "' ";
        const std::string command = "cd '" + Folder().string() + "' && " + HangGuard() + own + "env " + environment +
                                    " ./lumbrix " + arguments + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A sample level from tools/levels as the game's file number, in the copy's three level folders.
    void PutSample(int sample, int number) const {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels" /
                                ("level" + std::to_string(sample) + "iPhone.xml");
        const fs::path levels = Folder() / "Assets" / "Content" / "Levels";
        for (const char* aspect : {"", "16X9", "4X3"})
            fs::copy_file(source, levels / aspect / ("level" + std::to_string(number) + "iPhone.xml"),
                          fs::copy_options::overwrite_existing);
    }

    // An input script beside the program.
    std::filesystem::path Script(const std::string& text) const {
        const std::filesystem::path path = Folder() / "script.txt";
        std::ofstream(path) << text;
        return path;
    }

    // Writes progress into the copy's save folder with the progress probe; its exit code.
    int Progress(const std::string& steps) const {
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(LUMBRIX_BUILD_DIR) +
                                    "/progress' --saves '" + Saves().string() + "' " + steps +
                                    " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Out() const { return ReadAll(Folder() / "out.txt"); }
    std::string Err() const { return ReadAll(Folder() / "err.txt"); }

    // Every log file of the run, one after the other.
    std::string Log() const {
        std::string text;
        const std::filesystem::path logs = Saves() / "logs";
        if (std::filesystem::exists(logs)) {
            for (const auto& entry : std::filesystem::directory_iterator(logs)) {
                text += ReadAll(entry.path());
            }
        }
        return text;
    }

private:
    TempFolder folder_;
};

} // namespace lumbrix::test
