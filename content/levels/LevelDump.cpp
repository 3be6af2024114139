/*
 * Renders level values as "path = value" lines. DumpValue writes the line for a value, then
 * recurses into each list element by index and each table entry by escaped key, extending the path
 * as it goes. ValueText picks the short text of each kind, with strings quoted through
 * AppendEscaped.
 */
#include "content/levels/LevelDump.h"

#include <cstdio>

#include "content/levels/Hashtable.h"
#include "engine/util/Invariant.h"

namespace lumbrix {

namespace {

void AppendEscaped(std::string& out, std::string_view text, bool quotes) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (quotes && (c == '"' || c == '\\')) {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", byte);
            out += code;
        } else {
            out += c;
        }
    }
}

void DumpValue(std::string& out, const std::string& path, const LevelValue& value) {
    out += path;
    out += " = ";
    // The qualification is needed: inside lumbrix an unqualified ValueText would find the free one
    // from LevelValue.h, which leaves strings unquoted.
    out += LevelDump::ValueText(value);
    out += '\n';
    if (auto list = AsList(value)) {
        for (std::size_t i = 0; i < list->size(); ++i)
            DumpValue(out, path + "/" + std::to_string(i), (*list)[i]);
    } else if (auto table = AsHashtable(value)) {
        for (const auto& [key, member] : *table)
            DumpValue(out, path + "/" + LevelDump::Escape(key), member);
    }
}

} // namespace

std::string LevelDump::Quote(std::string_view text) {
    std::string out = "\"";
    AppendEscaped(out, text, true);
    out += '"';
    return out;
}

std::string LevelDump::Escape(std::string_view text) {
    std::string out;
    AppendEscaped(out, text, false);
    return out;
}

std::string LevelDump::ValueText(const LevelValue& value) {
    if (IsNull(value))
        return "null";
    if (const std::string* text = AsString(value))
        return Quote(*text);
    if (const tarvel2d::Vector2* point = AsPoint(value))
        return "point(" + tarvel2d::Invariant::FormatFloat(point->X) + ", " +
               tarvel2d::Invariant::FormatFloat(point->Y) + ")";
    if (auto list = AsList(value))
        return "list[" + std::to_string(list->size()) + "]";
    if (auto table = AsHashtable(value))
        return "table[" + std::to_string(table->Count()) + "]";
    // The remaining kind, a level, is named without its contents.
    return "level";
}

std::string LevelDump::Dump(const std::string& path, const LevelValue& value) {
    std::string out;
    DumpValue(out, path, value);
    return out;
}

std::string LevelDump::Dump(const Level& level) {
    std::string out;
    // A missing Items or LevelProperties pointer is turned into null first, so it prints as "items
    // = null".
    DumpValue(out, "items", level.Items ? LevelValue(level.Items) : LevelValue());
    DumpValue(out, "levelProperties",
              level.LevelProperties ? LevelValue(level.LevelProperties) : LevelValue());
    return out;
}

} // namespace lumbrix
