#pragma once

#include <optional>
#include <string>

namespace lumbrix {

// Where the preference files are read from and written to.
class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;

    // The type name the "Loaded" message reports.
    virtual std::string TypeName() const = 0;
    virtual const std::string& Directory() const = 0;
    // The whole text of the file as UTF-8, or none when it does not exist; IOException when it
    // exists and cannot be read.
    virtual std::optional<std::string> Read(const std::string& fileName) = 0;
    // Replaces the file with text so that a crash leaves either the old or the new file whole;
    // IOException on failure, the old file untouched.
    virtual void Write(const std::string& fileName, const std::string& text) = 0;
    // Moves a file that failed to load aside as "<name>.corrupt" (replacing an older one); nothing
    // when it is gone. IOException when it cannot be moved.
    virtual void KeepDamaged(const std::string& fileName) = 0;
};

} // namespace lumbrix
