/*
 * Tests the invariant-culture parse and format helpers, then Matrix4x4 transforms and Color
 * arithmetic. Each test checks literal inputs against expected values or exception types. Parse
 * and format are also chained, so a formatted float must parse back to the same value.
 */
#include "engine/util/Invariant.h"
#include "engine/util/Color.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace tarvel2d;

TEST(Invariant, ParsesFloatsInTheInvariantCulture) {
    struct Case {
        const char* text;
        float expected;
    };
    // Accepted: whitespace around the number, a leading plus, comma group separators, an exponent
    // in either case, and a bare leading or trailing dot.
    const Case cases[] = {{"1.5", 1.5f},   {"  -2.25 ", -2.25f}, {"+3", 3.0f}, {"1,000.5", 1000.5f},
                          {"1e3", 1000.f}, {"2.5E-1", 0.25f},    {".5", 0.5f}, {"7.", 7.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Invariant::ParseFloat(c.text), c.expected) << c.text;
    EXPECT_TRUE(std::isinf(Invariant::ParseFloat("-Infinity")));
    EXPECT_TRUE(std::isnan(Invariant::ParseFloat("NaN")));
}

TEST(Invariant, RejectsMalformedNumbers) {
    // Each entry breaks the grammar in one way: empty, blank, letters, two dots, an exponent
    // without digits, a doubled sign, an inner space, or hex notation.
    for (const char* text : {"", " ", "abc", "1.2.3", "1e", "--1", "1 2", "0x10"}) {
        EXPECT_THROW(Invariant::ParseFloat(text), FormatException) << text;
    }
    try {
        Invariant::ParseInt("x1");
        FAIL();
    } catch (const FormatException& e) {
        EXPECT_STREQ(e.what(), "The input string 'x1' was not in a correct format.");
    }
    EXPECT_THROW(Invariant::ParseInt("99999999999"), OverflowException);
    EXPECT_EQ(Invariant::ParseInt(" -42 "), -42);
    EXPECT_EQ(Invariant::ParseInt(" +42 "), 42);
}

TEST(Invariant, WholeNumbersTakeOneOptionalSign) {
    // The last entry has a doubled sign and also too many digits, yet it must report
    // FormatException, so the sign is checked before the range.
    for (const char* text : {"+-5", "-+5", "++5", "--5", "+ 5", "- 5", "+", "-", "+-99999999999"}) {
        EXPECT_THROW(Invariant::ParseInt(text), FormatException) << text;
        EXPECT_THROW(Invariant::ParseLong(text), FormatException) << text;
        int value = 7;
        EXPECT_FALSE(Invariant::TryParseInt(text, value)) << text;
    }
}

TEST(Invariant, OutOfRangeRealsGoToInfinityOrZeroByTheirMagnitude) {
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Magnitude is taken from digits and exponent together. A 1 followed by 400 zeros with e-5 is
    // about 10^395, so it is infinite. 0. followed by 400 zeros, then 1e+5, is about 10^-396, so
    // it is zero.
    const Case cases[] = {
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0.0},
        {"1" + zeros, inf},
        {"1" + zeros + "e-5", inf},
        {"0." + zeros + "1", 0.0},
        {"0." + zeros + "1e+5", 0.0},
        {"1" + zeros + "e-800", 0.0},
        {"1e99999999999999999999999", inf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Invariant::ParseDouble(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(Invariant::ParseFloat("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Invariant::ParseFloat("1e-50"), 0.0f);
    // DecimalMagnitude is the power of ten of the leading nonzero digit. 12.5e3 is 12500, giving
    // 4, and 0.05 gives -2. Without a nonzero digit the result is 0.
    EXPECT_EQ(Invariant::DecimalMagnitude("-12.5e3"), 4);
    EXPECT_EQ(Invariant::DecimalMagnitude("0.05"), -2);
    EXPECT_EQ(Invariant::DecimalMagnitude("0.000"), 0);
}

TEST(Invariant, FormatsShortestRoundTrip) {
    EXPECT_EQ(Invariant::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(Invariant::FormatFloat(1.5f), "1.5");
    EXPECT_EQ(Invariant::FormatFloat(-3.0f), "-3");
    // Very large or small values switch to exponent form, with an explicit sign and at least two
    // exponent digits.
    EXPECT_EQ(Invariant::FormatFloat(1e20f), "1E+20");
    EXPECT_EQ(Invariant::FormatDouble(1e-7), "1E-07");
    for (float f : {0.3f, 123.456f, 1.0f / 3.0f, 1e-3f})
        EXPECT_EQ(Invariant::ParseFloat(Invariant::FormatFloat(f)), f);
}

TEST(Invariant, BooleansInAnyCase) {
    EXPECT_TRUE(Invariant::ParseBool("True"));
    EXPECT_TRUE(Invariant::ParseBool("tRUE"));
    EXPECT_FALSE(Invariant::ParseBool(" false "));
    EXPECT_THROW(Invariant::ParseBool("yes"), FormatException);
    EXPECT_STREQ(Invariant::FormatBool(true), "True");
}

TEST(Matrix4x4, ComposesRowVectorTransformsAndInverts) {
    // Row vectors multiply on the left, so the point is scaled, then rotated, then moved. (1,1)
    // becomes (2,3), a quarter turn makes (-3,2), and the translation gives (7,22).
    const Matrix4x4 m = Matrix4x4::CreateScale(2, 3) * Matrix4x4::CreateRotationZ(float(M_PI / 2)) *
                        Matrix4x4::CreateTranslation(10, 20);
    const Vector2 p = Matrix4x4::Transform({1, 1}, m);
    EXPECT_NEAR(p.X, 7.0f, 1e-5f);
    EXPECT_NEAR(p.Y, 22.0f, 1e-5f);
    Matrix4x4 inv;
    ASSERT_TRUE(Matrix4x4::Invert(m, inv));
    const Vector2 back = Matrix4x4::Transform(p, inv);
    EXPECT_NEAR(back.X, 1.0f, 1e-5f);
    EXPECT_NEAR(back.Y, 1.0f, 1e-5f);
    EXPECT_FALSE(Matrix4x4::Invert(Matrix4x4::CreateScale(0, 1), inv));
}

TEST(Color, ClampsLerpsAndScales) {
    // Channel arguments outside 0..255 are clamped, and alpha defaults to 255.
    const Color c(300, -5, 128);
    EXPECT_EQ(c, Color(255, 0, 128, 255));
    EXPECT_EQ(Color::White().PackedValue(), 0xFFFFFFFFu);
    // Halfway between 0 and 255 is 127.5, which comes out as 127. An amount of 2 is clamped, so
    // the result stops at White.
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(127, 127, 127, 255));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
    // Scaling affects alpha too: 255 times 0.5 gives 127, and in the doubled case 400 and 510 are
    // clamped to 255.
    EXPECT_EQ(Color(200, 100, 50, 255) * 0.5f, Color(100, 50, 25, 127));
    EXPECT_EQ(Color(200, 100, 50, 255) * 2.0f, Color(255, 200, 100, 255));
    EXPECT_EQ(Color(200, 100, 50, 255) * -1.0f, Color(0, 0, 0, 0));
}
