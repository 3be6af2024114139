/*
 * Keeps a one-line marker file naming the renderer being attempted. BeginAttempt writes the kind's
 * name, and RecordSuccess or Absolve empty the file. A kind still named when the next instance is
 * constructed becomes blamed_, which Filter drops from orders. File-system errors are logged and
 * ignored, while any other exception propagates.
 */
#include "backends/graphics/RendererMemory.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/Log.h"
#include "engine/util/RandomId.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <ios>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// Accepts either the member name ("OpenGL") or its number ("2") for values 0 to 4; anything else,
// an empty file included, gives no kind.
std::optional<GraphicsBackendKind> KindFromText(const std::string& text) {
    for (int value = 0; value <= 4; ++value) {
        auto kind = static_cast<GraphicsBackendKind>(value);
        if (text == GraphicsBackendKindName(kind) || text == std::to_string(value)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw tarvel2d::IOException("Could not open '" + path.string() + "'.");
    }
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        throw tarvel2d::IOException("Could not read '" + path.string() + "'.");
    }
    return text;
}

} // namespace

RendererMemory::RendererMemory(fs::path path) : path_(std::move(path)), blamed_(Read(path_)) {}

std::optional<GraphicsBackendKind> RendererMemory::Read(const fs::path& path) {
    try {
        std::error_code error;
        // A missing file, or one whose existence cannot be checked (error set, false returned),
        // leaves no kind blamed.
        if (!fs::exists(path, error)) {
            return std::nullopt;
        }
        std::string text = ReadFile(path);
        // A leading three-byte marker is removed before trimming, so a file saved with it still
        // parses.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);
        }
        return KindFromText(std::string(tarvel2d::Invariant::Trim(text)));
    } catch (const std::exception& error) {
        if (!IsFileSystemFailure(error)) {
            throw;
        }
        MarkerReadFailed(path, error);
        return std::nullopt;
    }
}

std::vector<GraphicsBackendKind> RendererMemory::Filter(const std::vector<GraphicsBackendKind>& order) const {
    // Example: with OpenGL blamed, {OpenGL, Software} becomes {Software}, but {OpenGL} alone is
    // returned unchanged.
    if (!blamed_ || order.size() <= 1) {
        return order;
    }
    std::vector<GraphicsBackendKind> kept;
    std::copy_if(order.begin(), order.end(), std::back_inserter(kept),
                 [this](GraphicsBackendKind kind) { return kind != *blamed_; });
    // If removing the blamed kind would empty the order, the full order is kept, so a non-empty
    // order never comes back empty.
    return kept.empty() ? order : kept;
}

void RendererMemory::BeginAttempt(GraphicsBackendKind kind) {
    Write(GraphicsBackendKindName(kind));
}

// Both the in-memory blame and the file are cleared, so Filter stops excluding the kind in this
// process as well as the next one.
void RendererMemory::RecordSuccess() {
    blamed_.reset();
    Write("");
}

void RendererMemory::Absolve() {
    blamed_.reset();
    Write("");
}

void RendererMemory::Write(const std::string& text) {
    try {
        if (path_.has_parent_path()) {
            fs::create_directories(path_.parent_path());
        }
        // A new file beside the marker, renamed over it: whatever stood at the marker's name (a
        // link to another file included) is replaced, never written through.
        fs::path temporary = path_;
        // With a random suffix and O_EXCL, any file already at that temporary name makes the open
        // fail instead of being reused.
        temporary += ".tmp-" + tarvel2d::RandomId::Hex32();
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            throw tarvel2d::IOException("Could not open '" + temporary.string() + "' for writing.");
        }
        size_t done = 0;
        bool written = true;
        // The loop writes again because one write may take only part of the text; EINTR retries,
        // and any other error stops and marks failure.
        while (done < text.size()) {
            ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote < 0) {
                written = false;
                break;
            }
            done += static_cast<size_t>(wrote);
        }
        // close runs even after a failed write, and a close error also counts as a failure.
        written = ::close(fd) == 0 && written;
        // On any failure the temporary file is removed and an IOException is thrown, which the
        // catch below logs as a write failure.
        if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw tarvel2d::IOException("Could not write '" + path_.string() + "'.");
        }
    } catch (const std::exception& error) {
        if (!IsFileSystemFailure(error)) {
            throw;
        }
        MarkerWriteFailed(path_, error);
    }
}

bool RendererMemory::IsFileSystemFailure(const std::exception& error) {
    return dynamic_cast<const tarvel2d::IOException*>(&error) != nullptr ||
           dynamic_cast<const tarvel2d::UnauthorizedAccessException*>(&error) != nullptr ||
           dynamic_cast<const tarvel2d::ArgumentException*>(&error) != nullptr ||
           dynamic_cast<const tarvel2d::NotSupportedException*>(&error) != nullptr ||
           dynamic_cast<const fs::filesystem_error*>(&error) != nullptr ||
           dynamic_cast<const std::ios_base::failure*>(&error) != nullptr;
}

void RendererMemory::MarkerWriteFailed(const fs::path& path, const std::exception& error) {
    tarvel2d::Log::For("Lumbrix.Graphics")
        .Warn("MarkerWriteFailed", "Could not write the renderer marker '{Path}'", path.string(), error);
}

void RendererMemory::MarkerReadFailed(const fs::path& path, const std::exception& error) {
    tarvel2d::Log::For("Lumbrix.Graphics")
        .Warn("MarkerReadFailed", "Could not read the renderer marker '{Path}'", path.string(), error);
}

} // namespace lumbrix
