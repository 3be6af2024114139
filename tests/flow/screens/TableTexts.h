#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

// A string table's texts by key, each line trimmed as the game shows them.
std::map<std::string, std::string> TableTexts(const std::filesystem::path& table);

// A language of the game's one list, as a test starts the program in it.
struct TableLanguage {
    std::string Code;
    // The locale that makes the program speak it ("C.UTF-8" for the default language).
    std::string Locale;
    // Its string table beside the generator.
    std::filesystem::path Table;
};
// The folder of the string tables beside the generator.
const std::filesystem::path& TablesFolder();
// Every language of the one list, the default one first.
std::vector<TableLanguage> TableLanguages();

} // namespace lumbrix::test::screens
