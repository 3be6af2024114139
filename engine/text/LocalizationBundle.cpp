#include "engine/text/LocalizationBundle.h"

#include "engine/ApplicationController.h"
#include "engine/Tarvel2DGame.h"
#include "engine/content/IFileLoader.h"
#include "engine/util/Exceptions.h"

#include <cctype>
#include <cstdlib>
#include <pugixml.hpp>

namespace tarvel2d {

namespace {

IFileLoader& GameFiles() {
    Tarvel2DGame* game = Tarvel2DGame::Instance();
    if (game == nullptr || game->Controller() == nullptr) {
        throw InvalidOperationException("String tables need an initialized game.");
    }
    return game->Controller()->FileLoader();
}

void AppendText(const pugi::xml_node& node, std::string& text) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        } else if (child.type() == pugi::node_element) {
            AppendText(child, text);
        }
    }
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
    const pugi::xml_parse_result result = document.load(*stream);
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
        std::string text;
        AppendText(element, text);
        strings_[name.value()] = std::move(text);
    }
}

} // namespace tarvel2d
