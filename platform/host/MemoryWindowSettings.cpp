/*
 * Values are kept as strings, ints in decimal and bools as "True" or "False"; GetBool reads any
 * other text as false, and a missing key gives the default.
 */
#include "platform/host/MemoryWindowSettings.h"

#include <string>

namespace lumbrix {

int MemoryWindowSettings::GetInt(const std::string& key, int defaultValue) const {
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : std::stoi(found->second);
}

bool MemoryWindowSettings::GetBool(const std::string& key, bool defaultValue) const {
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second == "True";
}

} // namespace lumbrix
