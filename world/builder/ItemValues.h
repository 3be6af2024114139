#pragma once

#include "content/levels/Hashtable.h"
#include "content/levels/LevelValue.h"
#include "engine/util/Vector2.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

// Reads of level-item settings beyond the table's own typed getters. Each failure names the key
// path in its message, as the table's own errors do, so a bad level names what to fix.
class ItemValues {
public:
    // A required point with finite coordinates. Another kind of value is an InvalidCastException, a
    // coordinate that is not finite an InvalidDataException.
    static tarvel2d::Vector2 Point(const Hashtable& table, std::string_view path);
    // A required list or table; another kind of value is an InvalidCastException.
    static std::shared_ptr<LevelList> List(const Hashtable& table, std::string_view path);
    static std::shared_ptr<Hashtable> Table(const Hashtable& table, std::string_view path);
    // A list entry (or a group) that must be a table; `what` names it in the error.
    static std::shared_ptr<Hashtable> TableEntry(const LevelValue& value, const std::string& what);
    // A list entry that must be a finite point.
    static tarvel2d::Vector2 PointEntry(const LevelValue& value, const std::string& what);

    // A required boolean text ("true"/"false" in any letter case, blanks around allowed); other
    // text is a FormatException, a value that is not text an InvalidCastException.
    static bool Bool(const Hashtable& table, std::string_view path);
    // The text at the path, or none when it is absent or not text.
    static std::optional<std::string> String(const Hashtable& table, std::string_view path);
    // A required whole number read as 64 bits of which the low 16 are kept (collision bits); a value
    // that is not text gives 0.
    static std::uint16_t Bits(const Hashtable& table, std::string_view path);

    // "Hashtable key `path`", the way the table's own messages begin.
    static std::string Where(std::string_view path);

    // Inside a catch block: the error again, of the same kind, its message led by the name of what
    // failed ("Item #3 (polygon): "). Errors of the argument checks below Box2D become data errors:
    // the item's data was bad. Other kinds (out of memory) go on as they are.
    [[noreturn]] static void RethrowNamed(const std::string& prefix);
};

} // namespace lumbrix
