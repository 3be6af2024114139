#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/levels/LevelValue.h"

namespace lumbrix {

// The settings of a level item, keyed by the names written in the level file (case matters). Entries
// keep the order in which they were first stored; storing under an existing key replaces the value in
// place. Values are read along slash-separated key paths ("config/type").
class Hashtable {
public:
    using Entry = std::pair<std::string, LevelValue>;

    Hashtable() = default;
    Hashtable(const Hashtable&) = default;
    Hashtable& operator=(const Hashtable&) = default;

    std::size_t Count() const { return entries_.size(); }
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }

    // The value stored under a key, or nullptr when there is none.
    const LevelValue* Find(std::string_view key) const;
    LevelValue* Find(std::string_view key);

    // Stores a value, replacing the value of an existing key where it stands.
    void Set(std::string key, LevelValue value);

    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    // The value at a key path. A missing entry throws KeyNotFoundException and a null one
    // InvalidOperationException, both naming the path and the segment; with required = false
    // either gives null. A path that goes on below a value that is not a table stops as missing
    // at the next segment.
    LevelValue GetObject(std::string_view path, bool required = true) const;

    // Typed reads of a required path. A value that is not a string (table, list, point) gives 0;
    // a string is read as an invariant number. Bad syntax throws FormatException, a value outside
    // the type OverflowException, a float that is not finite FormatException; each names the path.
    float GetFloat(std::string_view path) const;
    std::int32_t GetInt(std::string_view path) const;
    std::uint32_t GetUInt(std::string_view path) const;
    std::int16_t GetShort(std::string_view path) const;

    // One "key: value" line per entry for diagnostics; a nested table follows on indented lines.
    std::string ToString() const;

private:
    // Lets the index be searched by a string_view without making a string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

} // namespace lumbrix
