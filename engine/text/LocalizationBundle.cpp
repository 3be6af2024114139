#include "engine/text/LocalizationBundle.h"

#include "engine/content/IFileLoader.h"
#include "engine/text/ITextServices.h"
#include "engine/util/Exceptions.h"

#include <cctype>
#include <cstdlib>
#include <pugixml.hpp>
#include <vector>

namespace tarvel2d {

namespace {

IFileLoader& GameFiles() {
    ITextServices* game = ITextServices::Current();
    IFileLoader* files = game != nullptr ? game->ControllerFiles() : nullptr;
    if (files == nullptr) {
        throw InvalidOperationException("String tables need an initialized game.");
    }
    return *files;
}

// All text inside the element in document order. Walked with an explicit stack: a table is
// outside data, and its elements may nest deeper than the call stack could follow.
std::string TextContent(const pugi::xml_node& element) {
    std::string text;
    std::vector<pugi::xml_node> pending;
    for (pugi::xml_node child = element.last_child(); child; child = child.previous_sibling()) {
        pending.push_back(child);
    }
    while (!pending.empty()) {
        pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            text += node.value();
        } else if (node.type() == pugi::node_element) {
            for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
                pending.push_back(child);
            }
        }
    }
    return text;
}

std::string PathOf(const std::string& name) {
    return "Resources/" + name + ".xml";
}

} // namespace

LocalizationBundle::LocalizationBundle(std::string baseName, std::optional<std::string> locale)
    : LocalizationBundle(std::move(baseName), std::move(locale), GameFiles()) {}

LocalizationBundle::LocalizationBundle(std::string baseName, std::optional<std::string> locale,
                                       IFileLoader& files)
    : baseName_(std::move(baseName)), locale_(std::move(locale)), files_(&files) {
    Load();
}

std::optional<std::string> LocalizationBundle::GetString(const std::string& key) const {
    auto found = strings_.find(key);
    if (found == strings_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string LocalizationBundle::CurrentLocale() {
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') {
            value = v;
            break;
        }
    }
    if (value == nullptr) {
        return {};
    }
    std::string locale(value);
    const std::string base = locale.substr(0, locale.find_first_of("._@"));
    if (base == "C" || base == "POSIX" || base.size() < 2 ||
        !std::isalpha(static_cast<unsigned char>(base[0])) ||
        !std::isalpha(static_cast<unsigned char>(base[1]))) {
        return {};
    }
    return {static_cast<char>(std::tolower(static_cast<unsigned char>(base[0]))),
            static_cast<char>(std::tolower(static_cast<unsigned char>(base[1])))};
}

std::unique_ptr<std::istream> LocalizationBundle::GetStream(const std::string& language) const {
    const std::string name = language.empty() ? baseName_ : baseName_ + "." + language;
    return files_->OpenFile(PathOf(name));
}

void LocalizationBundle::Load() {
    const std::string language = locale_ ? *locale_ : CurrentLocale();
    std::unique_ptr<std::istream> stream;
    std::string path = PathOf(language.empty() ? baseName_ : baseName_ + "." + language);
    try {
        stream = GetStream(language);
    } catch (const std::exception&) {
        stream.reset();
    }
    if (!stream) {
        // Any failure to open the language's table falls back to the default one.
        path = PathOf(baseName_);
        stream = GetStream("");
    }
    pugi::xml_document document;
    // Whitespace-only text is a string's value as written (" " stays " ").
    const pugi::xml_parse_result result = document.load(*stream, pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) {
        throw InvalidDataException(path + " is not a valid string table: " + result.description() + ".");
    }
    for (pugi::xml_node element : document.document_element().children()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        pugi::xml_attribute name = element.attribute("name");
        if (!name) {
            throw InvalidDataException(path + " has a string without a \"name\" attribute.");
        }
        strings_[name.value()] = TextContent(element);
    }
}

} // namespace tarvel2d
