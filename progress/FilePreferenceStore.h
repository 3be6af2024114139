#pragma once

#include "progress/IPreferenceStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrix {

// The preference files in the save folder.
class FilePreferenceStore : public IPreferenceStore {
public:
    static constexpr const char* TemporarySuffix = ".tmp";
    static constexpr const char* DamagedSuffix = ".corrupt";
    // Far above any real save; a larger file, or anything but a regular file, is refused.
    static constexpr uint64_t MaxFileBytes = 16u * 1024 * 1024;

    explicit FilePreferenceStore(std::string directory) : directory_(std::move(directory)) {}

    std::string TypeName() const override { return "FilePreferenceStore"; }
    const std::string& Directory() const override { return directory_; }
    // Decoded by its byte-order mark (UTF-8 without one; invalid bytes become U+FFFD). A file that
    // is not a regular one (a FIFO, a device) or is larger than MaxFileBytes is an IOException.
    std::optional<std::string> Read(const std::string& fileName) override;
    // Creates the folder, writes "<name>.tmp" beside the file, flushes it to disk and renames it
    // over the file. A failing step removes the ".tmp".
    void Write(const std::string& fileName, const std::string& text) override;
    void KeepDamaged(const std::string& fileName) override;

    // Bytes as text: a UTF-8, UTF-16 or UTF-32 byte-order mark selects the encoding, none means
    // UTF-8; the result is valid UTF-8.
    static std::string Decode(std::string_view bytes);

private:
    std::string directory_;
};

} // namespace lumbrix
