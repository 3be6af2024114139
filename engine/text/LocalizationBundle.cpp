/*
 * Loads a string table into a key-to-text map through the game's file loader. It tries
 * "Resources/<base>.<language>.xml" first, else "Resources/<base>.xml". The language is the given
 * locale, or else the one CurrentLocale derives from the environment. A missing language table is
 * passed over silently and a damaged one is logged, but the default table must load or the
 * constructor throws. Read takes at most MaxTableBytes, rejects NUL bytes, parses with pugixml and
 * maps each child element's name attribute to its full text.
 */
#include "engine/text/LocalizationBundle.h"

#include "engine/content/IFileLoader.h"
#include "engine/text/ITextServices.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Log.h"

#include <cctype>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace tarvel2d {

namespace {

// Throws InvalidOperationException when there is no current game or its loader is still null.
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
    // Children are pushed in reverse, so popping yields document order: <s>a<b>c</b>d</s> gives
    // "acd". Comments and other node kinds add nothing.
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
    // The first non-empty variable wins, in the order LC_ALL, LC_MESSAGES, LANG.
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
    const std::string locale(value);
    // Languages have codes of three letters as well as two: "kok_IN" is Konkani, not Korean.
    std::string code = locale.substr(0, locale.find_first_of("._@-"));
    if (code.size() < 2 || code.size() > 3) {
        return {};
    }
    for (char& c : code) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return {};
        }
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

std::unique_ptr<std::istream> LocalizationBundle::GetStream(const std::string& language) const {
    const std::string name = language.empty() ? baseName_ : baseName_ + "." + language;
    return files_->OpenFile(PathOf(name));
}

// Returns an empty string on success, else one sentence naming the problem. Strings are written
// into the caller's map as they are read, so a failed read can leave some behind.
std::string LocalizationBundle::Read(std::istream& stream, const std::string& path,
                                     std::unordered_map<std::string, std::string>& strings) {
    const std::string invalid = path + " is not a valid string table: ";
    std::string bytes;
    char buffer[1 << 16];
    // Reads 64 KiB at a time; the gcount test also keeps the final partial chunk, on which read
    // reports failure.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        const auto count = static_cast<std::size_t>(stream.gcount());
        // The limit is checked before appending, so the buffer never grows past it. The message
        // rounds the limit down to whole MiB.
        if (bytes.size() + count > MaxTableBytes) {
            return invalid + "larger than " + std::to_string(MaxTableBytes >> 20) + " MiB.";
        }
        bytes.append(buffer, count);
    }
    // The parser would take a NUL for the end of the text and keep what came before it.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
        return invalid + "a NUL byte at byte " + std::to_string(nul) + ".";
    }
    pugi::xml_document document;
    // Whitespace-only text is a string's value as written (" " stays " ").
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) {
        std::string description = result.description();
        if (!description.empty()) {
            // The parser's description is lowercased at its start so it continues the sentence.
            description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
        }
        return invalid + description + " at byte " + std::to_string(result.offset) + ".";
    }
    // Only direct children of the root element count as strings; when a name repeats, the last one
    // wins.
    for (pugi::xml_node element : document.document_element().children()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        pugi::xml_attribute name = element.attribute("name");
        if (!name) {
            return path + " has a string without a \"name\" attribute.";
        }
        strings[name.value()] = TextContent(element);
    }
    return {};
}

void LocalizationBundle::Load() {
    // An explicit empty locale skips the language table and loads only the default one.
    const std::string language = locale_ ? *locale_ : CurrentLocale();
    strings_.clear();
    tableLanguage_.clear();
    if (!language.empty()) {
        std::unique_ptr<std::istream> stream;
        try {
            stream = GetStream(language);
        } catch (const std::exception&) {
            // A language without a table of its own: the default one.
            stream.reset();
        }
        // A null stream, like a thrown one, falls through to the default table.
        if (stream) {
            std::unordered_map<std::string, std::string> strings;
            const std::string problem = Read(*stream, PathOf(baseName_ + "." + language), strings);
            if (problem.empty()) {
                strings_ = std::move(strings);
                tableLanguage_ = language;
                return;
            }
            Log::For("Lumbrix.Text")
                .Warn("StringTableDamaged", "{Problem} The default texts ({Default}) are shown instead.", problem,
                      PathOf(baseName_));
        }
    }
    const std::string path = PathOf(baseName_);
    std::unique_ptr<std::istream> stream = GetStream("");
    // A null stream for the default table is reported as a missing file.
    if (!stream) {
        throw FileNotFoundException(path, path);
    }
    const std::string problem = Read(*stream, path, strings_);
    if (!problem.empty()) {
        // Partial entries are cleared, so a failed load leaves no strings at all.
        strings_.clear();
        throw InvalidDataException(problem);
    }
}

} // namespace tarvel2d
