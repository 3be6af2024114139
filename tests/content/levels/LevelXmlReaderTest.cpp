/*
 * Checks the level XML reader against exact outcomes. Each parameterised case feeds XML text
 * through ReadElement or ReadDocument and compares the returned text with Expected, which is
 * either a dump of the value read or the thrown exception's kind and message. The remaining tests
 * cover UTF-16 input, the order in which LevelXmlReader::Members delivers an element's members,
 * the nesting-depth limit and the per-document limit on list entries. Error texts are compared
 * whole, so changing a message in the reader means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/levels/Hashtable.h"
#include "content/levels/LevelXmlReader.h"
#include "tests/content/levels/LevelTestSupport.h"

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

// One table row. Name becomes the gtest case name through the lambda at the end of each suite and
// through PrintTo, so it must be a valid gtest name and unique within its suite.
struct Case {
    const char* Name;
    std::string Xml;
    std::string Expected; // the dump, or "<kind>: <message>"
};

// gtest finds this overload for Case and prints a failing row by its name instead of dumping the
// struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.Name;
}

class ReadElementCase : public ::testing::TestWithParam<Case> {};

// A reading failure comes back as text, kind and message, so one EXPECT_EQ covers both successful
// dumps and errors.
TEST_P(ReadElementCase, GivesValueOrExactError) {
    EXPECT_EQ(ReadElement(GetParam().Xml), GetParam().Expected);
}

// Worked values: " 1,000.5 " reads as 1000.5 and "-2e1" as -20, while 1e39, past float range,
// fails the same way as nan. A point parses a value before checking its member name, so z="abc"
// fails on the number. A lone __3 makes a list of four with nulls at 0 to 2. A list attribute "x"
// is mapped to key 'X' before its index is parsed, so 'X' is the bad number. 2000000000 fits an
// Int32 and trips the 1000000 limit, while 99999999999 overflows first. A later duplicate table
// key keeps the first one's place, so the order stays a, b.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReadElementCase,
    ::testing::Values(
        // Type words ignore case; numbers take blanks, group separators and exponents.
        Case{"PointAnyCaseAndNumberForms", R"(<p __type__="flashpoint" x=" 1,000.5 " y="-2e1"/>)",
             "v = point(1000.5, -20)\n"},
        Case{"PointMissingCoordinateIsZero", R"(<p __type__="FLASHPOINT" y="2"/>)", "v = point(0, 2)\n"},
        Case{"PointChildEvenNullIsNotANumber", R"(<p __type__="FlashPoint"><y __type__="null"/></p>)",
             "InvalidDataException: <p> has a Y that is not a number."},
        Case{"PointUnknownMember", R"(<p __type__="FlashPoint" z="1"/>)",
             "InvalidDataException: A FlashPoint has no member 'z'."},
        Case{"PointParsesBeforeMemberTest", R"(<p __type__="FlashPoint" z="abc"/>)",
             "FormatException: <p>, member 'z': The input string 'abc' was not in a correct format."},
        Case{"PointBeyondFloatRange", R"(<position __type__="FlashPoint" x="1e39"/>)",
             "FormatException: <position>, member 'X': The value '1e39' is not a finite number."},
        Case{"PointNaN", R"(<position __type__="FlashPoint" y="nan"/>)",
             "FormatException: <position>, member 'Y': The value 'nan' is not a finite number."},
        // Lists fill by index in any order; holes stay null; a later index replaces.
        Case{"ListOnlyIndexThree", R"(<l __type__="NSMutableArray"><__3 __type__="FlashPoint" x="1"/></l>)",
             "v = list[4]\nv/0 = null\nv/1 = null\nv/2 = null\nv/3 = point(1, 0)\n"},
        Case{"ListAnyOrderLaterReplaces",
             R"(<l __type__="NSMutableArray" __1="b" __0="a"><__1 __type__="null"/></l>)",
             "v = list[2]\nv/0 = \"a\"\nv/1 = null\n"},
        Case{"ListNegativeIndex", R"(<items __type__="NSMutableArray"><__-1 __type__="null"/></items>)",
             "IndexOutOfRangeException: <items>, member '-1': The list index is negative."},
        Case{"ListIndexAboveLimit",
             R"(<items __type__="NSMutableArray"><__1000001 __type__="null"/></items>)",
             "InvalidDataException: <items>, member '1000001': The list index is above 1000000."},
        Case{"ListHugeIndex", R"(<items __type__="NSMutableArray"><__2000000000 __type__="null"/></items>)",
             "InvalidDataException: <items>, member '2000000000': The list index is above 1000000."},
        Case{"ListIndexNotANumber", R"(<l __type__="NSMutableArray" x="1"/>)",
             "FormatException: <l>, member 'X': The input string 'X' was not in a correct format."},
        Case{"ListIndexBeyondInt32", R"(<l __type__="NSMutableArray"><__99999999999 __type__="null"/></l>)",
             "OverflowException: <l>, member '99999999999': Value was either too large or too small for an "
             "Int32."},
        // A later member with the same key replaces the value where the first one stood.
        Case{"DictionaryDuplicateKey",
             R"(<d __type__="NSMutableDictionary" a="1" b="2"><a __type__="FlashPoint" x="3"/></d>)",
             "v = table[2]\nv/a = point(3, 0)\nv/b = \"2\"\n"},
        Case{
            "KeysMapped",
            R"(<d __type__="NSMutableDictionary" WIDTH="1" tiledata="2" __x="3" __="4" level="5" other="6"/>)",
            "v = table[6]\nv/Width = \"1\"\nv/TileData = \"2\"\nv/x = \"3\"\nv/ = \"4\"\n"
            "v/lumbrix::Level = \"5\"\nv/other = \"6\"\n"},
        Case{"NamesKeepTheirPrefix",
             R"(<a:d xmlns:a="urn:x" __type__="NSMutableDictionary"><a:e __type__="null"/></a:d>)",
             "v = table[2]\nv/xmlns:a = \"urn:x\"\nv/a:e = null\n"},
        Case{"AttributeTextUnconverted", R"(<d __type__="NSMutableDictionary" t=" a&amp;&quot;b&#10;"/>)",
             "v = table[1]\nv/t = \" a&\\\"b\\n\"\n"},
        // "null" is exact and ignores content; any other spelling is an unknown type.
        Case{"NullCapitalised", R"(<v __type__="Null"/>)",
             "InvalidDataException: <v> has the unknown type 'Null'."},
        Case{"NullIgnoresContent", R"(<v __type__="null" junk="1"><x/>text<!-- c --></v>)", "v = null\n"},
        Case{"NoType", R"(<v x="1"/>)", "InvalidDataException: <v> has no __type__."},
        Case{"NestedNoType", R"(<d __type__="NSMutableDictionary"><child/></d>)",
             "InvalidDataException: <child> has no __type__."},
        // Only elements may stand inside an element.
        Case{"TextInside", R"(<items __type__="NSMutableArray">hello</items>)",
             "InvalidDataException: <items> holds a Text node."},
        Case{"CommentInside", R"(<items __type__="NSMutableArray"><!-- c --></items>)",
             "InvalidDataException: <items> holds a Comment node."},
        Case{"CDataInside", R"(<items __type__="NSMutableArray"><![CDATA[x]]></items>)",
             "InvalidDataException: <items> holds a CDATA node."},
        Case{"ProcessingInstructionInside", R"(<items __type__="NSMutableArray"><?pi x?></items>)",
             "InvalidDataException: <items> holds a ProcessingInstruction node."},
        // A level takes only its two members, each of its own kind or null, and needs both.
        Case{"LevelAttribute", R"(<level __type__="Level" foo="1">)" + EmptyParts + "</level>",
             "InvalidDataException: A Level has no member 'foo' holding a String."},
        Case{"LevelItemsOfOtherKind", LevelXml(R"(<items __type__="FlashPoint"/>)"),
             "InvalidDataException: A Level has no member 'items' holding a Point."},
        Case{"LevelUnknownNullMember", LevelXml(R"(<other __type__="null"/>)"),
             "InvalidDataException: A Level has no member 'other' holding a null."},
        Case{"LevelWithoutItems", LevelXml(R"(<levelProperties __type__="NSMutableDictionary"/>)"),
             "InvalidDataException: A Level has no 'items'."},
        Case{"LevelNullItems",
             LevelXml(R"(<items __type__="null"/><levelProperties __type__="NSMutableDictionary"/>)"),
             "InvalidDataException: A Level has no 'items'."},
        Case{"LevelNullProperties",
             LevelXml(R"(<items __type__="NSMutableArray"/><levelProperties __type__="null"/>)"),
             "InvalidDataException: A Level has no 'levelProperties'."}),
    [](const auto& info) { return std::string(info.param.Name); });

class ReadDocumentCase : public ::testing::TestWithParam<Case> {};

TEST_P(ReadDocumentCase, GivesLevelOrExactError) {
    EXPECT_EQ(ReadDocument(GetParam().Xml), GetParam().Expected);
}

// The whole text must be well-formed XML with one root, and that root must hold a Level. The XML
// declaration, comments and instructions around the root are skipped. Whitespace between members
// is accepted, unlike the "hello" text refused in the element cases. "width" is mapped to "Width"
// as in tables. A root of any other type, null included, is refused by its kind. Parser failures
// carry the parser's message and offset.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReadDocumentCase,
    ::testing::Values(
        Case{
            "CommentsAndInstructionsOutsideRootSkipped",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- before -->\n<?tool run?>\n" +
                LevelXml("\n  <items __type__=\"NSMutableArray\">\n    <__0 __type__=\"null\"/>\n  </items>\n"
                         "  <levelProperties __type__=\"NSMutableDictionary\" width=\"10\"/>\n") +
                "\n<!-- after -->\n",
            "items = list[1]\nitems/0 = null\nlevelProperties = table[1]\nlevelProperties/Width = \"10\"\n"},
        Case{"RootNull", R"(<level __type__="null"><items __type__="NSMutableArray"/></level>)",
             "InvalidDataException: A level file holds a null, not a Level."},
        Case{"RootTable", R"(<level __type__="NSMutableDictionary"/>)",
             "InvalidDataException: A level file holds a Hashtable, not a Level."},
        Case{"NotXml", "<level __type__=\"Level\">",
             "InvalidDataException: The document is not well-formed XML: Start-end tags mismatch at offset "
             "23."},
        Case{"Empty", "",
             "InvalidDataException: The document is not well-formed XML: No document element found at offset "
             "0."},
        Case{"TwoRoots", LevelXml(EmptyParts) + LevelXml(EmptyParts),
             "InvalidDataException: The document is not well-formed XML: a Element node stands beside the "
             "root "
             "element."}),
    [](const auto& info) { return std::string(info.param.Name); });

// Builds UTF-16LE bytes by hand: the FF FE byte-order mark, then each ASCII byte followed by a
// zero byte. This works only because every other character in the text is ASCII.
TEST(LevelXmlReader, ReadsUtf16WithByteOrderMark) {
    const std::string utf8 = LevelXml(R"(<items __type__="NSMutableArray" __0="é"/>)"
                                      R"(<levelProperties __type__="NSMutableDictionary"/>)");
    std::string utf16 = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // The two UTF-8 bytes of é (U+00E9) become the single code unit E9 00, and the extra ++i
        // skips the second UTF-8 byte.
        if (utf8.compare(i, 2, "é") == 0) {
            utf16 += "\xE9";
            utf16 += '\0';
            ++i;
            continue;
        }
        utf16 += utf8[i];
        utf16 += '\0';
    }
    // The expected dump spells é as the UTF-8 input did, so the UTF-16 file reads to the same
    // value.
    EXPECT_EQ(ReadDocument(utf16), "items = list[1]\nitems/0 = \"é\"\nlevelProperties = table[0]\n");
}

// Members walks the attributes first, leaving out __type__, then the child elements in document
// order. It hands each one to visit as soon as it is read.
TEST(LevelXmlReader, MembersComeAttributesFirstAndOneAtATime) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<d __type__="x" b="1"><c __type__="null"/><e/></d>)"));
    std::vector<std::string> seen;
    const auto visit = [&](const std::string& key, const LevelValue& value) {
        seen.push_back(key + "=" + LevelDump::ValueText(value));
    };
    // The member after "c" has no type: the earlier members are delivered before that error.
    EXPECT_EQ(Outcome([&] {
                  // The outcome names only <e>, not the unknown type "x" of <d>, so Members reads
                  // the members whatever the element's own type is.
                  LevelXmlReader::Members(document.document_element(), visit);
                  return std::string("read");
              }),
              "InvalidDataException: <e> has no __type__.");
    // Both members before <e> were delivered already, "b" as an attribute string and "c" as a
    // child null, and __type__ was not among them.
    EXPECT_EQ(seen, (std::vector<std::string>{"b=\"1\"", "c=null"}));
}

// Exactly MaxDepth nested tables read. One more is refused, and 100000 levels fail with the same
// message instead of recursing that deep.
TEST(LevelXmlReader, DeepNestingIsRefusedNotOverflowingTheStack) {
    const auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += "<d __type__=\"NSMutableDictionary\">";
        for (int i = 0; i < depth; ++i)
            xml += "</d>";
        return xml;
    };
    // Only the first 14 characters are compared: "v = table[1]", the line break and the "v" that
    // starts the next path. The full dump has one line per level.
    EXPECT_EQ(ReadElement(nested(LevelXmlReader::MaxDepth)).substr(0, 14), "v = table[1]\nv");
    EXPECT_EQ(ReadElement(nested(LevelXmlReader::MaxDepth + 1)),
              "InvalidDataException: <d> is nested more than 256 elements deep.");
    EXPECT_EQ(ReadElement(nested(100000)),
              "InvalidDataException: <d> is nested more than 256 elements deep.");
}

// Each of the three inner lists has index 1000000, so it holds 1000001 entries and passes the
// per-list limit. Together they go past the document-wide limit of 2000000, which two of them
// already exceed.
TEST(LevelXmlReader, ListEntriesOfOneDocumentAreBounded) {
    std::string lists;
    // The inner lists are named __0, __1 and __2, so they fill indexes 0 to 2 of items.
    for (int i = 0; i < 3; ++i)
        lists += "<__" + std::to_string(i) +
                 R"( __type__="NSMutableArray"><__1000000 __type__="null"/></__)" + std::to_string(i) + ">";
    EXPECT_EQ(ReadDocument(LevelXml("<items __type__=\"NSMutableArray\">" + lists + "</items>")),
              "InvalidDataException: A level file holds more than 2000000 list entries.");
}

} // namespace
