/*
 * Resolves paths against the running program's folder and opens them as binary streams.
 * ResolvePath turns backslashes into slashes and leaves rooted paths as they are. OpenFile throws
 * FileNotFoundException for anything that is not a regular file or cannot be opened. OpenWhole
 * tries a memory mapping first and falls back to OpenFile.
 */
#include "engine/content/FileLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/content/MappedFile.h"
#include "engine/util/Exceptions.h"

namespace tarvel2d {

namespace {

std::string FindBaseDirectory() {
    std::error_code error;
    // Uses the executable's own path from /proc; if that link cannot be read, the current working
    // folder is used instead.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path folder = error ? std::filesystem::current_path() : exe.parent_path();
    std::string text = folder.generic_string();
    // Ensures a trailing slash so ResolvePath can append a relative path directly.
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

} // namespace

const std::string& FileLoader::BaseDirectory() {
    // Computed once on first use and kept for the rest of the program.
    static const std::string base = FindBaseDirectory();
    return base;
}

std::string FileLoader::ResolvePath(const std::string& path) {
    std::string normalized = path;
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    // For example, "a\b.png" becomes the base folder plus "a/b.png", while "/data/x" is returned
    // unchanged.
    if (!normalized.empty() && normalized.front() == '/')
        return normalized;
    return BaseDirectory() + normalized;
}

std::unique_ptr<std::istream> FileLoader::OpenFile(const std::string& path) {
    std::string full = ResolvePath(path);
    std::error_code error;
    // A folder opens as a stream on Linux but cannot be read; treat it as missing.
    if (!std::filesystem::is_regular_file(full, error))
        throw FileNotFoundException(path, path);
    auto stream = std::make_unique<std::ifstream>(full, std::ios::in | std::ios::binary);
    if (!stream->is_open())
        throw FileNotFoundException(path, path);
    return stream;
}

std::unique_ptr<std::istream> FileLoader::OpenWhole(const std::string& path) {
    std::error_code error;
    const std::string full = ResolvePath(path);
    if (std::filesystem::is_regular_file(full, error)) {
        // A null mapping falls through to OpenFile, which also reports a missing file.
        if (std::shared_ptr<const MappedFile> mapped = MappedFile::Open(full)) {
            return std::make_unique<MappedFile::Stream>(std::move(mapped));
        }
    }
    return OpenFile(path);
}

} // namespace tarvel2d
