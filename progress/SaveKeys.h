#pragma once

#include "progress/PreferenceFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// What each key of the two preference files may hold, and how two copies of a file become one:
// the copy of another save folder at start, or the file another running game wrote meanwhile.
class SaveKeys {
public:
    // A key the game reads: a flag, or a whole number within Low..High.
    struct Rule {
        bool Flag = false;
        int32_t Low = 0;
        int32_t High = 0;
        // Of two copies the larger value stays (true over false): progress only grows.
        bool KeepLarger = false;
    };
    // Another key is kept as it was read, unless the key or its text is longer than these: nothing
    // the game or the host writes comes near them.
    static constexpr std::size_t MaxKeyBytes = 64;
    static constexpr std::size_t MaxTextBytes = 256;

    static std::optional<Rule> RuleOf(const std::string& fileName, const std::string& key);
    // Why the value may not stay under the key ("outside 0..3"), or none when it may.
    static std::optional<std::string> Fault(const std::string& fileName, const std::string& key,
                                            const PreferenceValue& value);
    // A value as a log line shows it: a long text only its head and its length.
    static std::string Describe(const PreferenceValue& value);

    struct SetAsideValue {
        std::string Key;   // as a log line shows it
        std::string Value; // as a log line shows it
        std::string Why;
    };
    // Takes out of a loaded file every value its key may not hold, and names the members of the text
    // that held no value (null, an array, a fraction) under a key the game reads; in key order. A
    // level's score set aside becomes 0, so the finish stays one. The dirty flag is left as it was:
    // what is set aside is simply never written back.
    static std::vector<SetAsideValue> SetAside(PreferenceFile& file);

    // Two good copies of a file as one: keys of either; where both hold a key, the larger value
    // where the rule keeps it, else mine.
    static PreferenceFile::ValueMap Merge(const std::string& fileName, const PreferenceFile::ValueMap& mine,
                                          const PreferenceFile::ValueMap& theirs);
};

} // namespace lumbrix
