#pragma once

#include "backends/graphics/GraphicsBackendKind.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// The marker "renderer.txt" in the save folder names the back end while it is being started, so
// that a launch that dies inside a driver makes the next launch skip that back end once.
class RendererMemory {
public:
    static constexpr const char* FileName = "renderer.txt";

    // Reads the blamed kind from the marker at path.
    explicit RendererMemory(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }
    const std::optional<GraphicsBackendKind>& Blamed() const { return blamed_; }

    // The kind the marker names (its member name, exactly, or its number), else none. A file
    // that cannot be read is logged and names nothing.
    static std::optional<GraphicsBackendKind> Read(const std::filesystem::path& path);

    // The order without the blamed kind, unless that would leave nothing or the order is one kind.
    std::vector<GraphicsBackendKind> Filter(const std::vector<GraphicsBackendKind>& order) const;

    void BeginAttempt(GraphicsBackendKind kind);
    void RecordSuccess();
    void Absolve();
    // Replaces the marker with the text (UTF-8, no byte-order mark); file-system failures are
    // logged and swallowed.
    void Write(const std::string& text);

    static bool IsFileSystemFailure(const std::exception& error);
    static void MarkerWriteFailed(const std::filesystem::path& path, const std::exception& error);
    static void MarkerReadFailed(const std::filesystem::path& path, const std::exception& error);

private:
    std::filesystem::path path_;
    std::optional<GraphicsBackendKind> blamed_;
};

} // namespace lumbrix
