#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace lumbrix {

// One stored value: a 32-bit integer, a 64-bit integer, a boolean or a string.
using PreferenceValue = std::variant<int32_t, int64_t, bool, std::string>;

// Keys compared by UTF-16 code units, as the files are ordered ("MUSIC_ON" < "PREFS_..." < "SOUND_ON").
struct OrdinalLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// One preference file in memory: typed values by key and a dirty flag. It knows nothing of what
// the keys mean.
class PreferenceFile {
public:
    using ValueMap = std::map<std::string, PreferenceValue, OrdinalLess>;
    using DescriptionMap = std::map<std::string, std::string, OrdinalLess>;

    explicit PreferenceFile(std::string fileName) : fileName_(std::move(fileName)) {}

    const std::string& FileName() const { return fileName_; }
    const ValueMap& Values() const { return values_; }
    bool Dirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

    // Replaces every value; the dirty flag stays as it was.
    void SetValues(ValueMap values) { values_ = std::move(values); }

    bool Contains(const std::string& key) const { return values_.count(key) != 0; }
    // A 32-bit integer as stored, the low 32 bits of a 64-bit one; anything else gives the default.
    int32_t GetInt(const std::string& key, int32_t defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;

    // Stores or replaces the entry and marks the file dirty; no save is requested.
    void Set(const std::string& key, int32_t value);
    void Set(const std::string& key, bool value);
    void Set(const std::string& key, std::string value);
    void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
    // Dirty only when an entry was removed.
    void Remove(const std::string& key);
    // The keys removed since the file was loaded or written: a copy on disk that still holds them
    // does not bring them back when the two become one.
    const std::set<std::string, OrdinalLess>& Removed() const { return removed_; }
    // Written: nothing removed is pending any more.
    void ForgetRemoved() { removed_.clear(); }
    // Empty and clean.
    void Clear();

    // The file's text: members by key, two-space indent, LF line ends, no line end after "}".
    std::string ToJson() const;
    // Replaces the values by the members of text (clean afterwards); a document that is not JSON
    // throws InvalidDataException and leaves the file empty.
    void LoadJson(std::string_view text);

    // The members of the loaded text that hold no value a file keeps (null, arrays, objects,
    // fractions), by key, described for a log line; keys that also hold a value are not here.
    const DescriptionMap& PassedOver() const { return passedOver_; }

    // The file on disk failed to load: its first write moves it aside as "<name>.corrupt".
    bool DamagedOnDisk() const { return damagedOnDisk_; }
    void SetDamagedOnDisk(bool damaged) { damagedOnDisk_ = damaged; }

private:
    std::string fileName_;
    ValueMap values_;
    DescriptionMap passedOver_;
    std::set<std::string, OrdinalLess> removed_;
    bool dirty_ = false;
    bool damagedOnDisk_ = false;
};

} // namespace lumbrix
