#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace tarvel2d {

class IFileLoader;

// A string table from "Resources/": the one for the language when the content has it, else the
// default one.
class LocalizationBundle {
public:
    // No locale means the current language; an empty one the default table. Reads through the
    // game's file loader.
    LocalizationBundle(std::string baseName, std::optional<std::string> locale);
    LocalizationBundle(std::string baseName, std::optional<std::string> locale, IFileLoader& files);

    const std::string& BaseName() const { return baseName_; }
    const std::optional<std::string>& Locale() const { return locale_; }
    const std::unordered_map<std::string, std::string>& Strings() const { return strings_; }
    // The key's text, or none.
    std::optional<std::string> GetString(const std::string& key) const;

    // The two-letter language of the user's environment, lower-cased: the first of LC_ALL,
    // LC_MESSAGES and LANG that is set and not empty. "C" and "POSIX" give none ("").
    static std::string CurrentLocale();

    void Load();
    std::unique_ptr<std::istream> GetStream(const std::string& language) const;

private:
    std::string baseName_;
    std::optional<std::string> locale_;
    std::unordered_map<std::string, std::string> strings_;
    IFileLoader* files_;
};

} // namespace tarvel2d
