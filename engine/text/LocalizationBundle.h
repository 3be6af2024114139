#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace tarvel2d {

class IFileLoader;

// A string table from "Resources/": the one for the language when the content has it, else the
// default one. A language's table that is damaged (not XML, cut short, a NUL byte, a string without
// a name) costs the language only: one warning naming the file and what is wrong, and the default
// table in its place. A damaged default table is an InvalidDataException naming it.
class LocalizationBundle {
public:
    // No locale means the current language; an empty one the default table. Reads through the
    // game's file loader.
    LocalizationBundle(std::string baseName, std::optional<std::string> locale);
    LocalizationBundle(std::string baseName, std::optional<std::string> locale, IFileLoader& files);

    const std::string& BaseName() const { return baseName_; }
    const std::optional<std::string>& Locale() const { return locale_; }
    const std::unordered_map<std::string, std::string>& Strings() const { return strings_; }
    // The language of the table read: the one asked for, or "" when the default table stands in.
    const std::string& TableLanguage() const { return tableLanguage_; }
    // The key's text, or none.
    std::optional<std::string> GetString(const std::string& key) const;

    // The language of the user's environment, lower-cased: the code of two or three letters that
    // begins the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty ("kok" of
    // "kok_IN.UTF-8"). "C", "POSIX" and anything that begins with no such code give none ("").
    static std::string CurrentLocale();

    // Larger tables are refused unread.
    static constexpr std::size_t MaxTableBytes = 16u << 20;

    void Load();
    std::unique_ptr<std::istream> GetStream(const std::string& language) const;

private:
    // Reads the table at path into strings; what is wrong with it when it is damaged, "" when not.
    static std::string Read(std::istream& stream, const std::string& path,
                            std::unordered_map<std::string, std::string>& strings);

    std::string baseName_;
    std::optional<std::string> locale_;
    std::unordered_map<std::string, std::string> strings_;
    std::string tableLanguage_;
    IFileLoader* files_;
};

} // namespace tarvel2d
