/*
 * Typed readers for level-item tables that turn a bad value into an exception naming its key path.
 * Point, List, Table, Bool and Bits fail when the key is absent, while String does not.
 * RethrowNamed is used inside catch blocks to add the name of the failing item to any of these
 * errors, or to a table error, without changing its kind.
 */
#include "world/builder/ItemValues.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"

#include <cmath>

namespace lumbrix {

using tarvel2d::ArgumentException;
using tarvel2d::DirectoryNotFoundException;
using tarvel2d::FileNotFoundException;
using tarvel2d::FormatException;
using tarvel2d::IndexOutOfRangeException;
using tarvel2d::InvalidCastException;
using tarvel2d::InvalidDataException;
using tarvel2d::InvalidOperationException;
using tarvel2d::IOException;
using tarvel2d::KeyNotFoundException;
using tarvel2d::ObjectDisposedException;
using tarvel2d::OverflowException;
using tarvel2d::Vector2;

namespace {

// For example "Hashtable key `scale` is a List, not a Point."; TypeName reports the kind that was
// actually found.
std::string NotA(const std::string& what, const LevelValue& value, const char* wanted) {
    return what + " is a " + TypeName(value) + ", not a " + wanted + ".";
}

// Both NaN and infinity fail, so no later Box2D or scene call receives such a coordinate.
Vector2 Finite(Vector2 point, const std::string& what) {
    if (!std::isfinite(point.X) || !std::isfinite(point.Y))
        throw InvalidDataException(what + " is not a finite point: " + ValueText(point) + ".");
    return point;
}

// The new exception has the static type E, so only the message travels. Kinds that carry more than
// a message, such as a file name, need their own clause.
template <class E> [[noreturn]] void Prefixed(const E& error, const std::string& prefix) {
    throw E(prefix + error.what());
}

} // namespace

std::string ItemValues::Where(std::string_view path) {
    return "Hashtable key `" + std::string(path) + "`";
}

Vector2 ItemValues::Point(const Hashtable& table, std::string_view path) {
    return PointEntry(table.GetObject(path), Where(path));
}

Vector2 ItemValues::PointEntry(const LevelValue& value, const std::string& what) {
    const Vector2* point = AsPoint(value);
    if (point == nullptr)
        throw InvalidCastException(NotA(what, value, "Point"));
    return Finite(*point, what);
}

std::shared_ptr<LevelList> ItemValues::List(const Hashtable& table, std::string_view path) {
    const LevelValue value = table.GetObject(path);
    std::shared_ptr<LevelList> list = AsList(value);
    if (!list)
        throw InvalidCastException(NotA(Where(path), value, "List"));
    return list;
}

std::shared_ptr<Hashtable> ItemValues::Table(const Hashtable& table, std::string_view path) {
    return TableEntry(table.GetObject(path), Where(path));
}

std::shared_ptr<Hashtable> ItemValues::TableEntry(const LevelValue& value, const std::string& what) {
    std::shared_ptr<Hashtable> table = AsHashtable(value);
    if (!table)
        throw InvalidCastException(NotA(what, value, "Hashtable"));
    return table;
}

bool ItemValues::Bool(const Hashtable& table, std::string_view path) {
    const LevelValue value = table.GetObject(path);
    const std::string* text = AsString(value);
    if (text == nullptr)
        throw InvalidCastException(NotA(Where(path), value, "String"));
    try {
        return tarvel2d::Invariant::ParseBool(*text);
    } catch (const FormatException& error) {
        throw FormatException(Where(path) + ": " + error.what());
    }
}

std::optional<std::string> ItemValues::String(const Hashtable& table, std::string_view path) {
    // The false lets an absent key give none instead of throwing.
    const LevelValue value = table.GetObject(path, false);
    if (const std::string* text = AsString(value))
        return *text;
    return std::nullopt;
}

// Example: "65537" gives 1, and "-1" gives 0xFFFF, because the negative value wraps modulo 2^64
// before the mask is applied.
std::uint16_t ItemValues::Bits(const Hashtable& table, std::string_view path) {
    const LevelValue value = table.GetObject(path);
    const std::string* text = AsString(value);
    // Unlike the other required readers, a value that is not text is not an error here.
    if (text == nullptr)
        return 0;
    long long bits = 0;
    try {
        bits = tarvel2d::Invariant::ParseLong(*text);
    } catch (const OverflowException&) {
        // The parser's own message is replaced so that it leads with the key path.
        throw OverflowException(Where(path) + ": Value was either too large or too small for an Int64.");
    } catch (const FormatException& error) {
        throw FormatException(Where(path) + ": " + error.what());
    }
    // Box2D keeps 16 collision bits; wider masks from level files keep their low ones.
    return static_cast<std::uint16_t>(static_cast<unsigned long long>(bits) & 0xFFFFu);
}

// A bare throw rethrows the exception now being handled, so this must only be called inside a
// catch block. The first matching clause wins, so each specific kind is listed ahead of any
// broader kind it might belong to.
void ItemValues::RethrowNamed(const std::string& prefix) {
    try {
        throw;
    } catch (const FileNotFoundException& error) {
        // Handled by its own clause so that the file name is kept along with the prefixed message.
        throw FileNotFoundException(prefix + error.what(), error.FileName());
    } catch (const DirectoryNotFoundException& error) {
        Prefixed(error, prefix);
    } catch (const IOException& error) {
        Prefixed(error, prefix);
    } catch (const InvalidDataException& error) {
        Prefixed(error, prefix);
    } catch (const FormatException& error) {
        Prefixed(error, prefix);
    } catch (const OverflowException& error) {
        Prefixed(error, prefix);
    } catch (const KeyNotFoundException& error) {
        Prefixed(error, prefix);
    } catch (const InvalidCastException& error) {
        Prefixed(error, prefix);
    } catch (const IndexOutOfRangeException& error) {
        throw IndexOutOfRangeException(prefix + error.what());
    } catch (const ObjectDisposedException&) {
        // Placed ahead of InvalidOperationException, so a disposed object passes on as it is, with
        // no prefix.
        throw;
    } catch (const InvalidOperationException& error) {
        Prefixed(error, prefix);
    } catch (const ArgumentException& error) {
        // An argument error raised while building from the item is reported as bad item data, with
        // the prefix added.
        throw InvalidDataException(prefix + error.what());
    }
    // Other kinds (out of memory) go on as they are.
    throw;
}

} // namespace lumbrix
