/*
 * Keeps one preference file's typed values in a map ordered by OrdinalLess, together with a dirty
 * flag and the set of keys removed since the last load or write. Set and Remove keep that set in
 * step with the values: setting a key takes it out of the removed set, and removing a key that was
 * present puts it in. Clear and LoadJson both leave the file clean and drop everything pending,
 * and the text form in both directions is left to PreferenceJson.
 */
#include "progress/PreferenceFile.h"

#include "progress/PreferenceJson.h"

#include <algorithm>

namespace lumbrix {

// The first differing byte decides; for example "MUSIC_ON" against "PREFS_" compares 'M' (0x4D)
// with 'P' (0x50) and returns true.
bool OrdinalLess::operator()(const std::string& a, const std::string& b) const {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x == y) {
            continue;
        }
        // UTF-8 byte order is code point order. UTF-16 differs only for a lead byte of EE..EF
        // (U+E000..U+FFFF) against F0 and above (beyond U+FFFF, a surrogate pair below E000).
        const bool xHigh = x >= 0xEE && x <= 0xEF;
        // Example: x = 0xEF (a point near U+F000) and y = 0xF0 (U+10000 and above) return false.
        // In UTF-16 the second starts with 0xD800, which sorts below 0xF000.
        const bool yHigh = y >= 0xEE && y <= 0xEF;
        if ((xHigh && y >= 0xF0) || (yHigh && x >= 0xF0)) {
            return !xHigh;
        }
        return x < y;
    }
    // Every common byte is equal, so a proper prefix sorts first and equal strings give false.
    return a.size() < b.size();
}

int32_t PreferenceFile::GetInt(const std::string& key, int32_t defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    if (const auto* small = std::get_if<int32_t>(&found->second)) {
        return *small;
    }
    if (const auto* large = std::get_if<int64_t>(&found->second)) {
        // Going through the unsigned types keeps the low 32 bits as two's complement: 0x100000005
        // gives 5 and 4294967295 gives -1.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*large)));
    }
    // A bool or string stored under the key is not converted.
    return defaultValue;
}

bool PreferenceFile::GetBool(const std::string& key, bool defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    // Only a stored bool counts; an integer 1 gives the default.
    if (const auto* flag = std::get_if<bool>(&found->second)) {
        return *flag;
    }
    return defaultValue;
}

void PreferenceFile::Set(const std::string& key, int32_t value) {
    // Drops a pending removal, so a key set again after Remove is not erased from the disk copy
    // when the two are merged on write.
    removed_.erase(key);
    values_.insert_or_assign(key, PreferenceValue(value));
    dirty_ = true;
}

void PreferenceFile::Set(const std::string& key, bool value) {
    removed_.erase(key);
    values_.insert_or_assign(key, PreferenceValue(value));
    dirty_ = true;
}

void PreferenceFile::Set(const std::string& key, std::string value) {
    removed_.erase(key);
    values_.insert_or_assign(key, PreferenceValue(std::move(value)));
    dirty_ = true;
}

void PreferenceFile::Remove(const std::string& key) {
    // Removing an absent key changes neither the removed set nor the dirty flag.
    if (values_.erase(key) != 0) {
        removed_.insert(key);
        dirty_ = true;
    }
}

void PreferenceFile::Clear() {
    values_.clear();
    passedOver_.clear();
    removed_.clear();
    dirty_ = false;
}

std::string PreferenceFile::ToJson() const {
    return PreferenceJson::Write(values_);
}

void PreferenceFile::LoadJson(std::string_view text) {
    // Everything is reset before Read, so a throw leaves the file empty and clean; passedOver_ is
    // filled by Read only after a successful parse.
    values_.clear();
    passedOver_.clear();
    removed_.clear();
    dirty_ = false;
    values_ = PreferenceJson::Read(text, &passedOver_);
}

} // namespace lumbrix
