/*
 * Reads level files from XML into LevelValue trees with pugixml. Each element names its kind in a
 * __type__ attribute. A Reading then turns the element's attributes and child elements into
 * members, with keys normalized by Key, and sends each child back through Read. One Reading counts
 * nesting depth and list slots for one call, and every public entry point starts a fresh one, so
 * its limits count from zero. Errors are thrown as InvalidDataException, FormatException,
 * OverflowException or IndexOutOfRangeException, naming the element's tag.
 */
#include "content/levels/LevelXmlReader.h"

#include <array>
#include <cmath>
#include <utility>

#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"

namespace lumbrix {

using tarvel2d::FormatException;
using tarvel2d::InvalidDataException;
using tarvel2d::OverflowException;
namespace Invariant = tarvel2d::Invariant;

namespace {

// The attribute that selects an element's kind; Members skips it, so it never becomes a member.
constexpr const char* TypeAttribute = "__type__";

// One entry of the key table: a name as written in the file and the key it is stored under.
struct KnownName {
    const char* Name;
    const char* Key;
};

// Member names that read as another key, looked up ignoring case.
constexpr std::array<KnownName, 12> KnownNames{{
    {"x", "X"},
    {"y", "Y"},
    {"width", "Width"},
    {"height", "Height"},
    {"frames", "Frames"},
    {"tileData", "TileData"},
    {"anchor", "Anchor"},
    {"useSheet", "UseSheet"},
    {"Level", "lumbrix::Level"},
    {"NSMutableArray", "lumbrix::LevelList"},
    {"NSMutableDictionary", "lumbrix::Hashtable"},
    {"FlashPoint", "tarvel2d::Vector2"},
}};

// The element's name in angle brackets, for error messages; an empty node gives "<>".
std::string Tag(const pugi::xml_node& element) {
    return std::string("<") + element.name() + ">";
}

// "<items>, member '-1': " — where a number error happened.
std::string MemberPrefix(const pugi::xml_node& element, const std::string& key) {
    return Tag(element) + ", member '" + key + "': ";
}

// Names the node kinds that may not stand inside an element or beside the root; an element falls
// to the default.
const char* NodeTypeName(pugi::xml_node_type type) {
    switch (type) {
    case pugi::node_pcdata:
        return "Text";
    case pugi::node_cdata:
        return "CDATA";
    case pugi::node_comment:
        return "Comment";
    case pugi::node_pi:
        return "ProcessingInstruction";
    case pugi::node_declaration:
        return "XmlDeclaration";
    case pugi::node_doctype:
        return "DocumentType";
    default:
        return "Element";
    }
}

// One reading of a document: carries the nesting depth and the list entries made so far, which
// bound what a hostile file can make the reader do.
class Reading {
public:
    // Depth is checked before descending, so MaxDepth levels of elements are read and one more
    // throws. A throw leaves depth_ raised, which does no harm because that Reading is not used
    // again.
    LevelValue Read(const pugi::xml_node& element) {
        if (depth_ >= LevelXmlReader::MaxDepth)
            throw InvalidDataException(Tag(element) + " is nested more than " +
                                       std::to_string(LevelXmlReader::MaxDepth) + " elements deep.");
        ++depth_;
        LevelValue value = ReadKind(element);
        --depth_;
        return value;
    }

    template <typename Visit> void Members(const pugi::xml_node& element, Visit&& visit) {
        // Attributes are visited before child elements, whatever their order in the file, and
        // their text is kept unconverted as a string member.
        for (pugi::xml_attribute attribute : element.attributes()) {
            if (std::string_view(attribute.name()) == TypeAttribute)
                continue;
            visit(LevelXmlReader::Key(attribute.name()), LevelValue(std::string(attribute.value())));
        }
        for (pugi::xml_node child : element.children()) {
            // Text, CDATA, comments and processing instructions inside an element are refused.
            // pugixml's default parse drops whitespace-only text, so indentation does not count.
            if (child.type() != pugi::node_element)
                throw InvalidDataException(Tag(element) + " holds a " + NodeTypeName(child.type()) +
                                           " node.");
            std::string key = LevelXmlReader::Key(child.name());
            visit(key, Read(child));
        }
    }

    std::shared_ptr<Hashtable> ReadDictionary(const pugi::xml_node& element) {
        auto table = std::make_shared<Hashtable>();
        Members(element,
                [&](const std::string& key, LevelValue value) { table->Set(key, std::move(value)); });
        return table;
    }

    std::shared_ptr<LevelList> ReadList(const pugi::xml_node& element) {
        auto list = std::make_shared<LevelList>();
        Members(element, [&](const std::string& key, LevelValue value) {
            // Member names are list indexes. Since XML names may not begin with a digit, an index
            // is written "__3" and reaches here as "3" after Key strips the underscores.
            const std::size_t index = ListIndex(element, key);
            if (index >= list->size()) {
                // Growing pads with null holes: index 5 into an empty list adds 6 slots, with
                // slots 0 to 4 null. The budget is compared as MaxListEntries - entries_ so no sum
                // can overflow, and it counts slots, holes included, across every list of this
                // reading.
                const std::size_t added = index + 1 - list->size();
                if (added > LevelXmlReader::MaxListEntries - entries_)
                    throw InvalidDataException("A level file holds more than " +
                                               std::to_string(LevelXmlReader::MaxListEntries) +
                                               " list entries.");
                entries_ += added;
                list->resize(index + 1);
            }
            (*list)[index] = std::move(value);
        });
        return list;
    }

    tarvel2d::Vector2 ReadPoint(const pugi::xml_node& element) {
        tarvel2d::Vector2 point;
        Members(element, [&](const std::string& key, const LevelValue& value) {
            // Child elements always read as a table, list, point, level or null, never a string,
            // so a point's members must be attributes.
            const std::string* text = AsString(value);
            if (text == nullptr)
                throw InvalidDataException(Tag(element) + " has a " + key + " that is not a number.");
            float number = 0;
            try {
                number = Invariant::ParseFloat(*text);
            } catch (const FormatException& error) {
                throw FormatException(MemberPrefix(element, key) + error.what());
            }
            // The number is checked before the key, so a bad number under an unknown member is
            // reported as FormatException rather than as the unknown member.
            if (!std::isfinite(number))
                throw FormatException(MemberPrefix(element, key) + "The value '" + *text +
                                      "' is not a finite number.");
            // Key has already mapped "x" and "y", in any case, to "X" and "Y". A member left out
            // keeps Vector2's default value, and a repeated one keeps the last.
            if (key == "X")
                point.X = number;
            else if (key == "Y")
                point.Y = number;
            else
                throw InvalidDataException("A FlashPoint has no member '" + key + "'.");
        });
        return point;
    }

    std::shared_ptr<Level> ReadLevel(const pugi::xml_node& element) {
        auto level = std::make_shared<Level>();
        Members(element, [&](const std::string& key, const LevelValue& value) {
            // A null value passes this check but leaves the pointer empty, so it is refused by the
            // checks after the loop.
            if (key == "items" && (IsNull(value) || AsList(value))) {
                level->Items = AsList(value);
            } else if (key == "levelProperties" && (IsNull(value) || AsHashtable(value))) {
                level->LevelProperties = AsHashtable(value);
            } else {
                throw InvalidDataException("A Level has no member '" + key + "' holding a " +
                                           TypeName(value) + ".");
            }
        });
        // Everything that reads a level relies on both; refuse the level here rather than later.
        if (!level->Items)
            throw InvalidDataException("A Level has no 'items'.");
        if (!level->LevelProperties)
            throw InvalidDataException("A Level has no 'levelProperties'.");
        return level;
    }

private:
    LevelValue ReadKind(const pugi::xml_node& element) {
        pugi::xml_attribute type = element.attribute(TypeAttribute);
        if (!type)
            throw InvalidDataException(Tag(element) + " has no " + TypeAttribute + ".");
        const std::string_view word = type.value();
        // Unlike the kind names below, "null" must match case exactly.
        if (word == "null")
            return {};
        if (Invariant::EqualsIgnoreCase(word, "NSMutableDictionary"))
            return ReadDictionary(element);
        if (Invariant::EqualsIgnoreCase(word, "NSMutableArray"))
            return ReadList(element);
        if (Invariant::EqualsIgnoreCase(word, "FlashPoint"))
            return ReadPoint(element);
        if (Invariant::EqualsIgnoreCase(word, "Level"))
            return ReadLevel(element);
        throw InvalidDataException(Tag(element) + " has the unknown type '" + std::string(word) + "'.");
    }

    static std::size_t ListIndex(const pugi::xml_node& element, const std::string& key) {
        int index = 0;
        try {
            // A parse error keeps its kind but gains the element and member prefix.
            index = Invariant::ParseInt(key);
        } catch (const FormatException& error) {
            throw FormatException(MemberPrefix(element, key) + error.what());
        } catch (const OverflowException& error) {
            throw OverflowException(MemberPrefix(element, key) + error.what());
        }
        if (index < 0)
            throw tarvel2d::IndexOutOfRangeException(MemberPrefix(element, key) +
                                                     "The list index is negative.");
        // The cap bounds the slots a single member can add, before the entries budget in ReadList
        // is consulted.
        if (index > LevelXmlReader::MaxListIndex)
            throw InvalidDataException(MemberPrefix(element, key) + "The list index is above " +
                                       std::to_string(LevelXmlReader::MaxListIndex) + ".");
        return static_cast<std::size_t>(index);
    }

    int depth_ = 0;
    std::size_t entries_ = 0;
};

} // namespace

std::shared_ptr<Level> LevelXmlReader::Read(std::istream& stream) {
    pugi::xml_document document;
    // Comments and processing instructions are kept so the checks can see them: they are allowed
    // beside the root and refused inside elements by Members.
    const pugi::xml_parse_result result =
        document.load(stream, pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
    if (!result)
        throw InvalidDataException(std::string("The document is not well-formed XML: ") +
                                   result.description() + " at offset " + std::to_string(result.offset) +
                                   ".");
    // One root element; only comments and processing instructions may stand beside it.
    pugi::xml_node root;
    for (pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_comment || node.type() == pugi::node_pi ||
            node.type() == pugi::node_declaration || node.type() == pugi::node_doctype)
            continue;
        // Text beside the root, or a second element, throws. With no element at all, root stays
        // empty, and Read then fails on the missing __type__ with the tag "<>".
        if (node.type() != pugi::node_element || root)
            throw InvalidDataException(std::string("The document is not well-formed XML: a ") +
                                       NodeTypeName(node.type()) + " node stands beside the root element.");
        root = node;
    }
    const LevelValue value = Reading().Read(root);
    // Any other kind at the root is refused, naming what it was.
    if (auto level = std::get_if<std::shared_ptr<Level>>(&value))
        return *level;
    throw InvalidDataException(std::string("A level file holds a ") + TypeName(value) + ", not a Level.");
}

LevelValue LevelXmlReader::Read(const pugi::xml_node& element) {
    // Each of these entry points uses a new Reading, so the depth and list-slot limits restart for
    // the element passed in.
    return Reading().Read(element);
}

std::shared_ptr<Hashtable> LevelXmlReader::ReadDictionary(const pugi::xml_node& element) {
    return Reading().ReadDictionary(element);
}

std::shared_ptr<LevelList> LevelXmlReader::ReadList(const pugi::xml_node& element) {
    return Reading().ReadList(element);
}

tarvel2d::Vector2 LevelXmlReader::ReadPoint(const pugi::xml_node& element) {
    return Reading().ReadPoint(element);
}

std::shared_ptr<Level> LevelXmlReader::ReadLevel(const pugi::xml_node& element) {
    return Reading().ReadLevel(element);
}

std::string LevelXmlReader::Key(std::string_view name) {
    // A leading "__" is dropped and the rest is used as it is, without the known-name lookup:
    // "__x" stays "x", while "x" becomes "X".
    if (name.size() >= 2 && name.substr(0, 2) == "__")
        return std::string(name.substr(2));
    // A linear case-insensitive scan, in which the first match wins; "WIDTH" becomes "Width".
    for (const KnownName& known : KnownNames)
        if (Invariant::EqualsIgnoreCase(name, known.Name))
            return known.Key;
    return std::string(name);
}

void LevelXmlReader::Members(const pugi::xml_node& element,
                             const std::function<void(const std::string& key, LevelValue value)>& visit) {
    // The same walk as Reading::Members, so nested children are read with fresh limits too.
    Reading().Members(element, visit);
}

} // namespace lumbrix
