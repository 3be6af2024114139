/*
 * Implements the ordered key table. entries_ holds key and value pairs in first-store order, and
 * index_ maps each key to its position in entries_, so Find is a hash lookup while iteration
 * follows file order. GetObject walks slash-separated paths through nested tables, and the typed
 * getters build on it. They convert string values with the invariant parsers and rewrap the parse
 * errors so that each names the key path. ParseWhole gives the three integer getters one shared
 * range check.
 */
#include "content/levels/Hashtable.h"

#include <cmath>
#include <limits>

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"

namespace lumbrix {

using tarvel2d::FormatException;
using tarvel2d::OverflowException;

namespace {

// Starts every error message of this file, so each one names the full path that was asked for.
std::string Where(std::string_view path) {
    return "Hashtable key `" + std::string(path) + "`";
}

// Ends a lookup error by naming the segment where the walk stopped; for "a/b/c" missing at b the
// message ends " - at `b`.".
std::string At(std::string_view path, std::string_view segment) {
    return " - at `" + std::string(segment) + "`.";
}

// Reads a whole number of the given range; errors name the path.
long long ParseWhole(std::string_view path, const std::string& text, long long low, long long high,
                     const char* overflowMessage) {
    long long value = 0;
    try {
        // ParseLong's own overflow message is replaced by the caller's type-specific one, so a
        // number too long for a long and one merely outside the target type read alike.
        value = tarvel2d::Invariant::ParseLong(text);
    } catch (const OverflowException&) {
        throw OverflowException(Where(path) + ": " + overflowMessage);
    } catch (const FormatException& error) {
        throw FormatException(Where(path) + ": " + error.what());
    }
    // Range check for the narrower target type: GetShort on "40000" parses fine as a long but
    // exceeds 32767 and throws OverflowException.
    if (value < low || value > high)
        throw OverflowException(Where(path) + ": " + overflowMessage);
    return value;
}

} // namespace

const LevelValue* Hashtable::Find(std::string_view key) const {
    auto found = index_.find(key);
    // The index stores a position rather than a pointer, so it stays right as entries_ grows. The
    // returned pointer points into entries_, and a Set that adds a new key can invalidate it.
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

LevelValue* Hashtable::Find(std::string_view key) {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

void Hashtable::Set(std::string key, LevelValue value) {
    // Existing key: the value is overwritten in place, so the entry keeps its first position and
    // the index needs no change.
    if (LevelValue* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    // The index takes a copy of the key before the key is moved into entries_; swapping these two
    // lines would index an emptied string. The new position is the size before the append.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
}

LevelValue Hashtable::GetObject(std::string_view path, bool required) const {
    const Hashtable* table = this;
    std::size_t start = 0;
    // Walk for "config/type": the first pass finds the slash at 6, takes "config" and steps into
    // its table. The second finds no slash, takes "type" and returns its value.
    while (true) {
        const std::size_t slash = path.find('/', start);
        const bool last = slash == std::string_view::npos;
        const std::string_view segment = path.substr(start, last ? std::string_view::npos : slash - start);
        // A path that went on below a value that is not a table has nothing at this segment.
        const LevelValue* value = table != nullptr ? table->Find(segment) : nullptr;
        if (value == nullptr) {
            if (required)
                throw tarvel2d::KeyNotFoundException(Where(path) + " not found" + At(path, segment));
            return {};
        }
        if (IsNull(*value)) {
            if (required)
                throw tarvel2d::InvalidOperationException(Where(path) + " is null" + At(path, segment));
            return {};
        }
        if (last)
            return *value;
        const auto* next = std::get_if<std::shared_ptr<Hashtable>>(value);
        // A value midway that is not a table leaves table null, so the next segment is reported as
        // missing instead of failing a cast.
        table = next != nullptr ? next->get() : nullptr;
        start = slash + 1;
    }
}

float Hashtable::GetFloat(std::string_view path) const {
    const LevelValue value = GetObject(path, true);
    const std::string* text = AsString(value);
    // A table, list, point or level reads as 0 rather than an error; only a missing or null value
    // throws, inside GetObject.
    if (text == nullptr)
        return 0.0f;
    double number = 0;
    try {
        number = tarvel2d::Invariant::ParseDouble(*text);
    } catch (const FormatException& error) {
        throw FormatException(Where(path) + ": " + error.what());
    }
    // Checked before narrowing: a double beyond the float range has no float value.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        throw FormatException(Where(path) + ": The value '" + *text + "' is not a finite number.");
    return static_cast<float>(number);
}

std::int32_t Hashtable::GetInt(std::string_view path) const {
    const LevelValue value = GetObject(path, true);
    const std::string* text = AsString(value);
    if (text == nullptr)
        return 0;
    return static_cast<std::int32_t>(ParseWhole(path, *text, std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max(),
                                                "Value was either too large or too small for an Int32."));
}

std::uint32_t Hashtable::GetUInt(std::string_view path) const {
    const LevelValue value = GetObject(path, true);
    const std::string* text = AsString(value);
    if (text == nullptr)
        return 0;
    // The low bound of 0 makes "-1" throw OverflowException instead of wrapping to 4294967295.
    return static_cast<std::uint32_t>(ParseWhole(path, *text, 0, std::numeric_limits<std::uint32_t>::max(),
                                                 "Value was either too large or too small for a UInt32."));
}

std::int16_t Hashtable::GetShort(std::string_view path) const {
    const LevelValue value = GetObject(path, true);
    const std::string* text = AsString(value);
    if (text == nullptr)
        return 0;
    return static_cast<std::int16_t>(ParseWhole(path, *text, std::numeric_limits<std::int16_t>::min(),
                                                std::numeric_limits<std::int16_t>::max(),
                                                "Value was either too large or too small for an Int16."));
}

std::string Hashtable::ToString() const {
    std::string text;
    for (const auto& [key, value] : entries_) {
        text += key;
        text += ": ";
        // A nested table's own text is split at each newline and every line gets a "|    " prefix,
        // so deeper tables show repeated bars. The inner text always ends in a newline because
        // every entry appends one, and that lets the loop stop after the last line.
        if (auto nested = AsHashtable(value)) {
            text += '\n';
            const std::string inner = nested->ToString();
            std::size_t start = 0;
            while (start < inner.size()) {
                const std::size_t end = inner.find('\n', start);
                text += "|    ";
                text.append(inner, start, end - start);
                text += '\n';
                start = end + 1;
            }
        } else {
            // Uses the free ValueText, so strings appear unquoted here, unlike in LevelDump.
            text += ValueText(value);
        }
        text += '\n';
    }
    return text;
}

} // namespace lumbrix
