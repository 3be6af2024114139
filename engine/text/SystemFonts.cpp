/*
 * Finds a font file by its bare name in the desktop's font folders. Folders builds the search
 * order from HOME and the XDG variables. Find and FindAll pass each folder to FindIn, which bounds
 * the walk and sorts its hits by path, so results do not depend on the order the file system lists
 * entries.
 */
#include "engine/text/SystemFonts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace tarvel2d {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool Absolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Font trees are shallow; the bound keeps a looping or hostile tree from holding up the start.
constexpr int MaxDepth = 8;
constexpr int MaxEntries = 100000;

// The files of that name below folder, by path.
std::vector<std::string> FindIn(const std::string& fileName, const std::string& folder) {
    std::vector<std::string> found;
    // A name with a separator, or "." or "..", can never equal a single file name here, so the
    // walk is skipped.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos) {
        return found;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code forms never throw: a missing or unreadable folder ends the walk with whatever
    // was found so far.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    int seen = 0;
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (++seen > MaxEntries) {
            break;
        }
        // Entries at depth 8 are still listed, but a folder there is not entered.
        if (it.depth() >= MaxDepth) {
            it.disable_recursion_pending();
        }
        std::error_code ignored;
        if (it->path().filename() == fileName && it->is_regular_file(ignored)) {
            found.push_back(it->path().generic_string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

std::vector<std::string> SystemFonts::Folders() {
    std::vector<std::string> folders;
    const std::string home = Variable("HOME");
    const std::string dataHome = Variable("XDG_DATA_HOME");
    if (Absolute(dataHome)) {
        folders.push_back(dataHome + "/fonts");
    } else if (Absolute(home)) {
        folders.push_back(home + "/.local/share/fonts");
    }
    if (Absolute(home)) {
        folders.push_back(home + "/.fonts");
    }
    // Empty and unset both fall back to the default pair; empty or relative segments, as in
    // "a::b", are dropped below.
    std::string dataDirs = Variable("XDG_DATA_DIRS");
    if (dataDirs.empty()) {
        dataDirs = "/usr/local/share:/usr/share";
    }
    std::istringstream dirs(dataDirs);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (Absolute(dir)) {
            folders.push_back(dir + "/fonts");
        }
    }
    return folders;
}

std::optional<std::string> SystemFonts::Find(const std::string& fileName,
                                             const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::vector<std::string> found = FindIn(fileName, folder);
        if (!found.empty()) {
            return found.front();
        }
    }
    return std::nullopt;
}

std::vector<std::string> SystemFonts::FindAll(const std::string& fileName,
                                              const std::vector<std::string>& folders) {
    std::vector<std::string> all;
    for (const std::string& folder : folders) {
        for (std::string& path : FindIn(fileName, folder)) {
            // The same file can be reached twice when a folder is listed twice, so later copies
            // are dropped and the first keeps its folder's place.
            if (std::find(all.begin(), all.end(), path) == all.end()) {
                all.push_back(std::move(path));
            }
        }
    }
    return all;
}

} // namespace tarvel2d
