#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace lumbrix::test::screens {

// A string table's texts by key, each line trimmed as the game shows them.
std::map<std::string, std::string> TableTexts(const std::filesystem::path& table);

} // namespace lumbrix::test::screens
