#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/util/Vector2.h"

namespace lumbrix {

class Hashtable;
class LevelList;
struct Level;

// What a level file is made of: null, a string (an attribute's text, unconverted), a list, a table,
// a point (two floats) or a whole level. Lists, tables and levels are shared by reference: the level
// cache hands out the same objects, and processors add entries to an item's tables in place.
using LevelValue = std::variant<std::monostate, std::string, std::shared_ptr<LevelList>,
                                std::shared_ptr<Hashtable>, tarvel2d::Vector2, std::shared_ptr<Level>>;

// An ordered list of values; holes hold null.
class LevelList : public std::vector<LevelValue> {
public:
    using std::vector<LevelValue>::vector;
};

// A whole level: its item groups and its level-wide settings ("Width", "Height", ...).
struct Level {
    std::shared_ptr<LevelList> Items;
    std::shared_ptr<Hashtable> LevelProperties;
};

// The kind of a value as error messages name it: "null", "String", "List", "Hashtable", "Point", "Level".
const char* TypeName(const LevelValue& value);

inline bool IsNull(const LevelValue& value) {
    return std::holds_alternative<std::monostate>(value);
}
// The string a value holds, or nullptr when it holds something else.
inline const std::string* AsString(const LevelValue& value) {
    return std::get_if<std::string>(&value);
}
// The table a value holds, or nullptr.
inline std::shared_ptr<Hashtable> AsHashtable(const LevelValue& value) {
    const auto* table = std::get_if<std::shared_ptr<Hashtable>>(&value);
    return table != nullptr ? *table : nullptr;
}
// The list a value holds, or nullptr.
inline std::shared_ptr<LevelList> AsList(const LevelValue& value) {
    const auto* list = std::get_if<std::shared_ptr<LevelList>>(&value);
    return list != nullptr ? *list : nullptr;
}
// The point a value holds, or nullptr.
inline const tarvel2d::Vector2* AsPoint(const LevelValue& value) {
    return std::get_if<tarvel2d::Vector2>(&value);
}

// A short text of a value for diagnostics: the string itself, "<null>", "point(X, Y)", "list[n]",
// "table[n]" or "Level".
std::string ValueText(const LevelValue& value);

} // namespace lumbrix
