/*
 * Tests PreferenceFile's JSON handling without a store. Fixture texts are loaded and compared with
 * the exact canonical text written back, then that output is loaded again to check it is stable.
 * Other tests cover the order of keys with non-ASCII characters, typed getters reading values of
 * another kind, and how the dirty flag follows Set, Remove, Clear and loading. Each test builds
 * its own file named "f.json", so no state is shared between them.
 */
#include "engine/util/Exceptions.h"
#include "progress/PreferenceFile.h"

#include <gtest/gtest.h>

#include <string>

namespace lumbrix::test::saves {
namespace {

using tarvel2d::InvalidDataException;

// Each fixture is read, then written back; what is written shows every value and its kind.
TEST(PreferenceFileFormat, FixturesReadAndWriteBack) {
    struct Case {
        const char* name;
        std::string text;
        const char* written; // nullptr: the text is refused
    };
    // In the written form keys are sorted, indented by two spaces and joined by LF. Only booleans,
    // strings and whole numbers that fit 64 bits survive, and duplicate keys keep the last value
    // that is kept.
    const Case cases[] = {
        {"keys in ordinal order, two-space indent, LF, no line end after the brace",
         R"({"SOUND_ON": false, "PREFS_INTRO_WATCHED": true, "MUSIC_ON": true})",
         "{\n  \"MUSIC_ON\": true,\n  \"PREFS_INTRO_WATCHED\": true,\n  \"SOUND_ON\": false\n}"},
        {"upper case sorts before lower case", R"({"b": 1, "B": 2, "a": 3})",
         "{\n  \"B\": 2,\n  \"a\": 3,\n  \"b\": 1\n}"},
        {"empty object", " { } ", "{}"},
        {"a root that is not an object is empty", "[1, 2, {\"A\": 1}]", "{}"},
        {"a string root is empty", R"("SOUND_ON")", "{}"},
        {"a number root is empty", "7", "{}"},
        {"fractions and exponents are skipped", R"({"A": 3.5, "B": 1e2, "C": 1.0, "D": 2E0, "E": 4})",
         "{\n  \"E\": 4\n}"},
        {"beyond 32 bits is a 64-bit whole number, beyond 64 bits skipped",
         R"({"A": 2147483647, "B": 2147483648, "C": -2147483649, "D": 9223372036854775807,
             "E": 9223372036854775808, "F": -9223372036854775809, "G": 99999999999999999999999, "H": -0})",
         "{\n  \"A\": 2147483647,\n  \"B\": 2147483648,\n  \"C\": -2147483649,\n  \"D\": "
         "9223372036854775807,\n"
         "  \"H\": 0\n}"},
        {"numbers beyond double range are skipped, not errors", R"({"A": 1e999, "B": -1e999, "C": 5})",
         "{\n  \"C\": 5\n}"},
        {"null, arrays and objects are skipped", R"({"A": null, "B": [1], "C": {"D": 1}, "E": "x"})",
         "{\n  \"E\": \"x\"\n}"},
        {"a later member replaces an earlier one", R"({"A": 1, "A": "two", "A": true})",
         "{\n  \"A\": true\n}"},
        {"a skipped later member keeps the earlier value",
         R"({"A": 1, "A": null, "A": 2.5, "A": [], "A": {}})", "{\n  \"A\": 1\n}"},
        {"escapes: controls, non-ASCII and <>&'\"+ as upper-case \\u",
         R"({"S": "a\"b\\c\/d\n\t\u0001<>&'+\u00e9\u20AC\ud83d\ude00`~"})",
         R"({
  "S": "a\u0022b\\c/d\n\t\u0001\u003C\u003E\u0026\u0027\u002B\u00E9\u20AC\uD83D\uDE00`~"
})"},
        {"keys are escaped too", R"({"K\u00fc": 1})", "{\n  \"K\\u00FC\": 1\n}"},
        {"a nested object's members are not the root's", R"({"A": {"B": 1, "C": {"D": 2}}, "B": 3})",
         "{\n  \"B\": 3\n}"},
        {"empty text", "", nullptr},
        {"white space only", " \n\t", nullptr},
        {"an open brace", "{", nullptr},
        {"a trailing comma", R"({"A": 1,})", nullptr},
        {"a comment", "{\"A\": 1 // one\n}", nullptr},
        {"text after the root", R"({"A": 1} {"B": 2})", nullptr},
        {"a single-quoted key", "{'A': 1}", nullptr},
        {"a bare word", R"({"A": yes})", nullptr},
        {"a lone surrogate", R"({"A": "\ud800"})", nullptr},
        {"a leading zero", R"({"A": 01})", nullptr},
    };
    // Every case starts from a file that already holds OLD and is dirty. A successful load must
    // then both drop OLD and clear the flag, which shows that LoadJson replaces the contents
    // rather than merging into them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceFile file("f.json");
        file.Set("OLD", 1);
        // A refused text has nothing written, so only the throw is checked and the round trip is
        // skipped.
        if (c.written == nullptr) {
            EXPECT_THROW(file.LoadJson(c.text), InvalidDataException);
            continue;
        }
        file.LoadJson(c.text);
        EXPECT_FALSE(file.Dirty());
        EXPECT_FALSE(file.Contains("OLD"));
        EXPECT_EQ(file.ToJson(), c.written);
        // What was written reads back to itself.
        PreferenceFile again("f.json");
        again.LoadJson(file.ToJson());
        EXPECT_EQ(again.ToJson(), c.written);
    }
}

// In UTF-16, U+1F600 is D83D DE00 and U+FFFD is FFFD. Because 0xD83D is below 0xFFFD, the emoji
// comes before U+FFFD, although its code point and its UTF-8 lead byte F0 are both larger. "z"
// (0x7A) comes first of all.
TEST(PreferenceFileFormat, SupplementaryCharactersSortAsUtf16CodeUnits) {
    PreferenceFile file("f.json");
    file.Set("\xEF\xBF\xBD", 1);     // U+FFFD
    file.Set("\xF0\x9F\x98\x80", 2); // U+1F600, a surrogate pair below U+E000 in UTF-16
    file.Set("z", 3);
    EXPECT_EQ(file.ToJson(), "{\n  \"z\": 3,\n  \"\\uD83D\\uDE00\": 2,\n  \"\\uFFFD\": 1\n}");
}

// GetInt keeps the low 32 bits of a 64-bit value: 4294967297 is 2^32+1, giving 1, and -4294967296
// is -2^32, giving 0. A boolean, the string "12" and 3.5 all give the default; 3.5 is already
// dropped at load. GetBool is true only for a stored boolean.
TEST(PreferenceFileFormat, TypedReadsFallBackToTheDefaultForOtherKinds) {
    PreferenceFile file("f.json");
    file.LoadJson(R"({"I": -7, "L": 4294967297, "N": -4294967296, "B": true, "S": "12", "U": 3.5})");
    struct Case {
        const char* key;
        int32_t asInt;
        bool asBool;
    };
    const Case cases[] = {
        {"I", -7, false}, {"L", 1, false},  {"N", 0, false},       {"B", 99, true},
        {"S", 99, false}, {"U", 99, false}, {"absent", 99, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.GetInt(c.key, 99), c.asInt) << c.key;
        EXPECT_EQ(file.GetBool(c.key, false), c.asBool) << c.key;
    }
}

// Only a real change or a Set marks the file dirty; loading and Clear leave it clean.
TEST(PreferenceFileFormat, DirtyFollowsChangesAndLoading) {
    PreferenceFile file("f.json");
    file.Remove("ABSENT");
    EXPECT_FALSE(file.Dirty()) << "removing an absent key leaves a clean file clean";
    file.Set("A", 1);
    EXPECT_TRUE(file.Dirty());
    file.LoadJson(R"({"A": 1})");
    EXPECT_FALSE(file.Dirty());
    file.Set("A", 1);
    EXPECT_TRUE(file.Dirty()) << "a set marks the file even when the value is the same";
    file.SetDirty(false);
    file.Remove("A");
    EXPECT_TRUE(file.Dirty());
    file.Set("T", "text");
    EXPECT_EQ(file.ToJson(), "{\n  \"T\": \"text\"\n}") << "a C string is stored as a string";
    file.Clear();
    EXPECT_FALSE(file.Dirty());
    EXPECT_EQ(file.ToJson(), "{}");
    // X is set before the refused load so that the empty result shows the failed load has already
    // dropped earlier values.
    file.Set("X", 1);
    EXPECT_THROW(file.LoadJson("{"), InvalidDataException);
    EXPECT_TRUE(file.Values().empty()) << "a refused text leaves the file empty";
}

} // namespace
} // namespace lumbrix::test::saves
