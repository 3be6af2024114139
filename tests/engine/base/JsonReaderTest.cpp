/*
 * Feeds JSON text through JsonReader::Parse. Numbers too large in magnitude become plus or minus
 * 1e308, and numbers too small become 0. Strings, key order and the byte offsets of syntax errors
 * stay as an ordinary parse would give them.
 */
#include "engine/util/JsonReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace tarvel2d;

TEST(JsonReader, NumbersBeyondDoubleRangeReadAsTheLargestOfTheirSign) {
    const std::string digits(400, '9');
    std::istringstream stream(R"({"a":1e400,"b":-1E+999,"c":)" + digits + R"(,"d":1e-400,"e":[0.5,-0,12]})");
    const auto json = JsonReader::Parse(stream);
    EXPECT_EQ(json["a"].get<double>(), 1e308);
    EXPECT_EQ(json["b"].get<double>(), -1e308);
    EXPECT_EQ(json["c"].get<double>(), 1e308);
    EXPECT_EQ(json["d"].get<double>(), 0.0);
    EXPECT_EQ(json["e"].dump(), "[0.5,0,12]");
    EXPECT_EQ(json.begin().key(), "a"); // document order kept
}

TEST(JsonReader, StringsAndSyntaxErrorsAreLeftAsWritten) {
    const auto json = JsonReader::Parse(std::string(R"({"s":"1e400 \" -1e400","n":1e400})"));
    EXPECT_EQ(json["s"], "1e400 \" -1e400");

    // A syntax error after a huge number is reported where it stands.
    auto byteOfError = [](const std::string& text) -> std::size_t {
        try {
            JsonReader::Parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            return e.byte;
        }
        return 0;
    };
    // Reading 1e400 must not shift offsets: the error at x is reported at the same byte as after
    // 10000, a number of the same length.
    EXPECT_EQ(byteOfError("[1e400, x]"), byteOfError("[10000, x]"));
    EXPECT_NE(byteOfError("[1e400, x]"), 0u);
    for (const char* text : {"[1e400-]", "[-1e400.]", "{\"a\":1e400,}", "[01e400]", "1e400 2"}) {
        EXPECT_THROW(JsonReader::Parse(std::string(text)), nlohmann::json::parse_error) << text;
    }
}
