#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "content/levels/LevelValue.h"

namespace lumbrix {

// Reads level files: an XML dump in which every element names its kind in the attribute "__type__"
// ("null", "NSMutableDictionary", "NSMutableArray", "FlashPoint", "Level") and holds its members as
// attributes (strings) and child elements. Format errors are InvalidDataException; number syntax and
// range errors are FormatException and OverflowException; a negative list index is
// IndexOutOfRangeException. The reader keeps no state.
class LevelXmlReader {
public:
    // Elements nested deeper than this are refused, so that no file can exhaust the stack.
    static constexpr int MaxDepth = 256;
    // The largest list index, and the most list entries (holes included) one document may make.
    static constexpr int MaxListIndex = 1000000;
    static constexpr std::size_t MaxListEntries = 2000000;

    // The level of a whole document. Comments and processing instructions outside the root are
    // skipped; a root that is not a level (null included) is refused.
    static std::shared_ptr<Level> Read(std::istream& stream);

    // The value of one element and of each kind of element.
    static LevelValue Read(const pugi::xml_node& element);
    static std::shared_ptr<Hashtable> ReadDictionary(const pugi::xml_node& element);
    static std::shared_ptr<LevelList> ReadList(const pugi::xml_node& element);
    static tarvel2d::Vector2 ReadPoint(const pugi::xml_node& element);
    static std::shared_ptr<Level> ReadLevel(const pugi::xml_node& element);

    // The key a member name stands for: "__N" loses its underscores, a few known names take their
    // capitalised form ("x" -> "X"), the type words their value's full type name, others stay.
    static std::string Key(std::string_view name);

    // Calls visit with each member of an element in order, reading each one only when its turn
    // comes: attributes but "__type__", then child elements; any other child node is an error.
    static void Members(const pugi::xml_node& element,
                        const std::function<void(const std::string& key, LevelValue value)>& visit);
};

} // namespace lumbrix
