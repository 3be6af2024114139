/*
 * Tests Hashtable as read from a level item by LevelXmlReader: path lookups in required and
 * optional form, the typed number getters with their format and range errors, in-place replacement
 * on shared tables, and ToString's layout. Outcome turns an exception into "kind: message" text,
 * so every case compares one string against expected text.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/levels/Hashtable.h"
#include "engine/util/Invariant.h"
#include "tests/content/levels/LevelTestSupport.h"

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

// An item's settings as a level file writes them.
std::shared_ptr<Hashtable> Item() {
    // The attributes probe the getters: f has spaces and a comma, big is 2^32, one above the
    // largest UInt32, s exceeds Int16's 32767, small is Int16's minimum and inf exceeds float's
    // range.
    pugi::xml_document document;
    document.load_string(R"(
        <item __type__="NSMutableDictionary" f=" 1,5 " neg="-1" big="4294967296" s="40000" text="abc"
              inf="1e39" nan="nan" small="-32768">
          <config __type__="NSMutableDictionary" id="ball" n="7"/>
          <nothing __type__="null"/>
          <pos __type__="FlashPoint" x="1" y="2"/>
          <__ __type__="NSMutableDictionary" x="5"/>
        </item>)");
    // The element named __ becomes the table under the empty key: the path "" returns it as
    // table[1] and "/X" reads inside it.
    return LevelXmlReader::ReadDictionary(document.document_element());
}

// Required holds GetObject's text when a missing or null value must throw; Optional holds it when
// such a value yields null.
struct ObjectCase {
    const char* Path;
    std::string Required;
    std::string Optional;
};

// GoogleTest prints a parameter this way in failure messages instead of dumping its bytes.
void PrintTo(const ObjectCase& c, std::ostream* os) {
    *os << "path '" << c.Path << "'";
}

class GetObjectCase : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(GetObjectCase, FollowsThePathOrNamesWhereItStopped) {
    auto item = Item();
    const ObjectCase& c = GetParam();
    // The required form's error names the whole path and, after "at", the segment where the walk
    // stopped.
    EXPECT_EQ(Outcome([&] { return LevelDump::ValueText(item->GetObject(c.Path, true)); }), c.Required);
    EXPECT_EQ(Outcome([&] { return LevelDump::ValueText(item->GetObject(c.Path, false)); }), c.Optional);
}

// Case matters ("Config/id" fails at Config), a null stops the walk at its own segment, and below
// a string or a point the next segment is not found.
INSTANTIATE_TEST_SUITE_P(
    Hashtable, GetObjectCase,
    ::testing::Values(
        ObjectCase{"config/id", "\"ball\"", "\"ball\""}, ObjectCase{"pos", "point(1, 2)", "point(1, 2)"},
        ObjectCase{"config", "table[2]", "table[2]"},
        ObjectCase{"missing", "KeyNotFoundException: Hashtable key `missing` not found - at `missing`.",
                   "null"},
        ObjectCase{"config/zz", "KeyNotFoundException: Hashtable key `config/zz` not found - at `zz`.",
                   "null"},
        ObjectCase{"Config/id", "KeyNotFoundException: Hashtable key `Config/id` not found - at `Config`.",
                   "null"},
        ObjectCase{"nothing", "InvalidOperationException: Hashtable key `nothing` is null - at `nothing`.",
                   "null"},
        ObjectCase{"nothing/id",
                   "InvalidOperationException: Hashtable key `nothing/id` is null - at `nothing`.", "null"},
        // Below a value that is not a table nothing is found, at the next segment.
        ObjectCase{"text/x", "KeyNotFoundException: Hashtable key `text/x` not found - at `x`.", "null"},
        ObjectCase{"pos/X", "KeyNotFoundException: Hashtable key `pos/X` not found - at `X`.", "null"},
        // Empty segments are keys like any other.
        ObjectCase{"/X", "\"5\"", "\"5\""},
        ObjectCase{"config//id", "KeyNotFoundException: Hashtable key `config//id` not found - at ``.",
                   "null"},
        ObjectCase{"", "table[1]", "table[1]"}));

// One expected text per getter: float, Int32, UInt32 and Int16.
struct NumberCase {
    const char* Path;
    std::string Float, Int, UInt, Short;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << "path '" << c.Path << "'";
}

class GetterCase : public ::testing::TestWithParam<NumberCase> {};

TEST_P(GetterCase, ReadsInvariantNumbersOfItsWidth) {
    auto item = Item();
    const NumberCase& c = GetParam();
    using tarvel2d::Invariant::FormatFloat;
    // FormatFloat gives invariant text, so "15" reads the same on any locale.
    EXPECT_EQ(Outcome([&] { return FormatFloat(item->GetFloat(c.Path)); }), c.Float);
    EXPECT_EQ(Outcome([&] { return std::to_string(item->GetInt(c.Path)); }), c.Int);
    EXPECT_EQ(Outcome([&] { return std::to_string(item->GetUInt(c.Path)); }), c.UInt);
    EXPECT_EQ(Outcome([&] { return std::to_string(item->GetShort(c.Path)); }), c.Short);
}

// The overflow messages differ only in the width named and its article.
const std::string Int32Range = "Value was either too large or too small for an Int32.";
const std::string UInt32Range = "Value was either too large or too small for a UInt32.";
const std::string Int16Range = "Value was either too large or too small for an Int16.";

// The raw attribute text is quoted as written, spaces included, as in ' 1,5 '.
std::string Bad(const std::string& path, const std::string& text) {
    return "FormatException: Hashtable key `" + path + "`: The input string '" + text +
           "' was not in a correct format.";
}
std::string Range(const std::string& path, const std::string& message) {
    return "OverflowException: Hashtable key `" + path + "`: " + message;
}
// Only GetFloat uses this message; the whole-number getters report the same text as a
// FormatException.
std::string NotFinite(const std::string& path, const std::string& text) {
    return "FormatException: Hashtable key `" + path + "`: The value '" + text + "' is not a finite number.";
}

// Only GetFloat accepts " 1,5 ", reading it as 15; a negative number is an overflow for UInt32,
// not a format error, and 2^32 overflows all three integer widths yet reads fine as a float.
INSTANTIATE_TEST_SUITE_P(
    Hashtable, GetterCase,
    ::testing::Values(
        NumberCase{"config/n", "7", "7", "7", "7"},
        // A value that is not a string reads as 0.
        NumberCase{"pos", "0", "0", "0", "0"}, NumberCase{"config", "0", "0", "0", "0"},
        // Missing and null fail as GetObject does.
        NumberCase{"config/zz", "KeyNotFoundException: Hashtable key `config/zz` not found - at `zz`.",
                   "KeyNotFoundException: Hashtable key `config/zz` not found - at `zz`.",
                   "KeyNotFoundException: Hashtable key `config/zz` not found - at `zz`.",
                   "KeyNotFoundException: Hashtable key `config/zz` not found - at `zz`."},
        NumberCase{"nothing", "InvalidOperationException: Hashtable key `nothing` is null - at `nothing`.",
                   "InvalidOperationException: Hashtable key `nothing` is null - at `nothing`.",
                   "InvalidOperationException: Hashtable key `nothing` is null - at `nothing`.",
                   "InvalidOperationException: Hashtable key `nothing` is null - at `nothing`."},
        // Floats take group separators; whole numbers do not.
        NumberCase{"f", "15", Bad("f", " 1,5 "), Bad("f", " 1,5 "), Bad("f", " 1,5 ")},
        NumberCase{"neg", "-1", "-1", Range("neg", UInt32Range), "-1"},
        NumberCase{"small", "-32768", "-32768", Range("small", UInt32Range), "-32768"},
        NumberCase{"s", "40000", "40000", "40000", Range("s", Int16Range)},
        NumberCase{"big", "4294967296", Range("big", Int32Range), Range("big", UInt32Range),
                   Range("big", Int16Range)},
        NumberCase{"text", Bad("text", "abc"), Bad("text", "abc"), Bad("text", "abc"), Bad("text", "abc")},
        // A float that has no finite value is refused, quoting the text.
        NumberCase{"inf", NotFinite("inf", "1e39"), Bad("inf", "1e39"), Bad("inf", "1e39"),
                   Bad("inf", "1e39")},
        NumberCase{"nan", NotFinite("nan", "nan"), Bad("nan", "nan"), Bad("nan", "nan"), Bad("nan", "nan")}));

// AsHashtable hands back the table held inside the item, so Set on it shows through item's
// lookups.
TEST(Hashtable, StoringReplacesInPlaceAndTablesAreShared) {
    auto item = Item();
    auto config = AsHashtable(item->GetObject("config"));
    // Setting an existing key replaces its value, while a new key adds an entry, giving table[3].
    config->Set("id", std::string("other"));
    config->Set("z", std::string("12"));
    // The item sees the change: tables are shared, not copied.
    EXPECT_EQ(LevelDump::Dump("config", item->GetObject("config")),
              "config = table[3]\nconfig/id = \"other\"\nconfig/n = \"7\"\nconfig/z = \"12\"\n");
    // ContainsKey matches case exactly: "z" is there, "Z" is not.
    EXPECT_TRUE(config->ContainsKey("z"));
    EXPECT_FALSE(config->ContainsKey("Z"));
}

// A nested table prints "key: " and then its lines, each prefixed with "|    " per level, followed
// by a line of only its prefix; null prints <null> and a point prints point(x, y).
TEST(Hashtable, ToStringIndentsNestedTablesAndShowsNull) {
    Hashtable inner;
    inner.Set("k", std::string("2"));
    auto middle = std::make_shared<Hashtable>();
    // The inner table is copied into a new shared table before it is stored.
    middle->Set("inner", std::make_shared<Hashtable>(inner));
    middle->Set("n", LevelValue());
    Hashtable outer;
    outer.Set("a", std::string("1"));
    outer.Set("m", middle);
    outer.Set("p", tarvel2d::Vector2(1.5f, -2.0f));
    EXPECT_EQ(outer.ToString(), "a: 1\n"
                                "m: \n"
                                "|    inner: \n"
                                "|    |    k: 2\n"
                                "|    \n"
                                "|    n: <null>\n"
                                "\n"
                                "p: point(1.5, -2)\n");
}

} // namespace
