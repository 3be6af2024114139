/*
 * Tests the text-to-value conversions in ValueSyntax, the reading of per-item config settings, and
 * the reading of an animation from pugixml elements. The ValueSyntax tests pair inputs with
 * results, and pair malformed text with the exact exception type each conversion throws. The
 * AnimationDeserializer tests show the defaults a child frame gets without attributes, which
 * settings and bounds are optional, and which missing elements throw. They also show which
 * malformed attribute is reported first.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "engine/content/AnimationDeserializer.h"
#include "engine/content/ValueSyntax.h"
#include "engine/content/ViewConfigReader.h"
#include "engine/util/Exceptions.h"

using namespace tarvel2d;

namespace {

// The load result is checked here, so a typo in the test XML shows as a failure rather than as an
// empty document.
pugi::xml_document Parse(const char* xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    return doc;
}

} // namespace

TEST(ValueSyntax, NumbersVectorsRectanglesColoursAndBooleans) {
    EXPECT_FLOAT_EQ(ValueSyntax::ToSingle("1.5"), 1.5f);
    EXPECT_FLOAT_EQ(ValueSyntax::ToSingle(" -0.25 "), -0.25f);
    EXPECT_FLOAT_EQ(ValueSyntax::ToSingle("1e-3"), 0.001f);
    // The comma is read as a thousands separator, not as a decimal point.
    EXPECT_FLOAT_EQ(ValueSyntax::ToSingle("1,000.5"), 1000.5f);
    EXPECT_FLOAT_EQ(GraphicsDeserializerBase::ToSingle(nullptr), 0.0f);

    EXPECT_EQ(ValueSyntax::VectorFromString("null"), Vector2(0, 0));
    // Only the first two parts are used, so "4" is ignored.
    EXPECT_EQ(ValueSyntax::VectorFromString("2,3,4"), Vector2(2, 3));
    EXPECT_EQ(ValueSyntax::VectorFromString(" 1.5 , -2"), Vector2(1.5f, -2));

    // The fractions are cut toward zero: -10.7 becomes -10 and 20.2 becomes 20. Text after the
    // size is ignored.
    EXPECT_EQ(ValueSyntax::RectFromString("-10.7,20.2 100x50"), (Rectangle{-10, 20, 100, 50}));
    EXPECT_EQ(ValueSyntax::RectFromString("null"), (Rectangle{}));
    EXPECT_EQ(ValueSyntax::RectFromString("1,2 3x4 junk"), (Rectangle{1, 2, 3, 4}));

    EXPECT_EQ(ValueSyntax::ToInt("#ff"), 255);
    // Eight hex digits wrap into a signed 32-bit value, so all ones gives -1.
    EXPECT_EQ(ValueSyntax::ToInt("#FFFFFFFF"), -1);
    EXPECT_EQ(ValueSyntax::ToInt(" -12 "), -12);
    EXPECT_EQ(ValueSyntax::ColorFromString("#00FF00"), Color(0, 255, 0, 255));
    // The leading 12 does not become the alpha, which stays 255.
    EXPECT_EQ(ValueSyntax::ColorFromString("#1200FF00"), Color(0, 255, 0, 255));
    // Decimal 16777215 is 0xFFFFFF, full red, green and blue.
    EXPECT_EQ(ValueSyntax::ColorFromString("16777215"), Color::White());

    EXPECT_FALSE(ValueSyntax::ToBool("FALSE"));
    EXPECT_TRUE(ValueSyntax::ToBool(" true "));
}

TEST(ValueSyntax, MalformedTextFailsWithItsKindOfError) {
    EXPECT_THROW(ValueSyntax::ToSingle("abc"), FormatException);
    EXPECT_THROW(ValueSyntax::ToSingle(""), FormatException);
    // Too few parts throws IndexOutOfRangeException, and text that is not a number throws
    // FormatException. Only the exact lowercase "null" is accepted.
    EXPECT_THROW(ValueSyntax::VectorFromString("3"), IndexOutOfRangeException);
    EXPECT_THROW(ValueSyntax::VectorFromString("Null"), FormatException);
    EXPECT_THROW(ValueSyntax::RectFromString("1,2"), IndexOutOfRangeException);
    EXPECT_THROW(ValueSyntax::RectFromString("1,2 3"), IndexOutOfRangeException);
    EXPECT_THROW(ValueSyntax::ToInt(""), FormatException);
    EXPECT_THROW(ValueSyntax::ToInt("#"), FormatException);
    EXPECT_THROW(ValueSyntax::ToInt("#-1"), FormatException);
    // Nine hex digits and 99999999999 exceed int range, so they overflow rather than fail format.
    EXPECT_THROW(ValueSyntax::ToInt("#123456789"), OverflowException);
    EXPECT_THROW(ValueSyntax::ToInt("99999999999"), OverflowException);
    // One optional sign only.
    EXPECT_THROW(ValueSyntax::ToInt("+-5"), FormatException);
    EXPECT_THROW(ValueSyntax::ColorFromString("+-5"), FormatException);
    EXPECT_THROW(ValueSyntax::RectFromString("1,2 +-5x4"), FormatException);
    // Only the words true and false are taken, in any case and padded. A number is not.
    EXPECT_THROW(ValueSyntax::ToBool("1"), FormatException);
}

TEST(ViewConfigReader, ItemsWithSettingsOnlyFirstConfigWinsLaterItemReplaces) {
    // The first config element of an item is used, so McA's speed is 2, not 9. McB has no config
    // and is left out. McC appears twice, and the later one replaces the earlier. Loose text is
    // ignored.
    auto doc = Parse(R"(<views>
        <McA><config speed="2" smooth="True"/><config speed="9"/></McA>
        <McB/>
        <McC><config a="1"/></McC>
        <McC><config a="2"/></McC>
        text
    </views>)");
    ViewSettingsMap views = ViewConfigReader::Read(&doc);
    EXPECT_EQ(views.size(), 2u);
    EXPECT_EQ(views.at("McA"), (ConfigSettings{{"speed", "2"}, {"smooth", "True"}}));
    EXPECT_FALSE(views.contains("McB"));
    EXPECT_EQ(views.at("McC").at("a"), "2");
    // A null document reads as an empty map.
    EXPECT_TRUE(ViewConfigReader::Read(nullptr).empty());
}

TEST(AnimationDeserializer, DefaultsAndEveryAttribute) {
    // Only "body" has a config under children, so ChildrenConfigs holds one entry.
    auto doc = Parse(R"(<McWalk type="animation" precalculatedBounds="-10.7,20.2 100x50">
        <config speed="2"/>
        <children><body><config smooth="true"/></body><head/></children>
        <frames>
            <f><body/><head alpha="0.5" position="null" rotation="30" scale="2,3,4" color="#00FF00"
                colorRatio="0.25" visible="FALSE"/></f>
            <f><head visible=" true "/><body position="10,20"/></f>
        </frames>
    </McWalk>)");
    auto data = AnimationDeserializer().Read(doc.document_element());
    EXPECT_EQ(data->PrecalculatedBounds(), (Rectangle{-10, 20, 100, 50}));
    ASSERT_TRUE(data->Config());
    EXPECT_EQ(data->Config()->at("speed"), "2");
    ASSERT_TRUE(data->ChildrenConfigs());
    EXPECT_EQ(data->ChildrenConfigs()->size(), 1u);
    EXPECT_EQ(data->ChildrenConfigs()->at("body")->at("smooth"), "true");

    ASSERT_EQ(data->Frames().size(), 2u);
    // Frames()[k][i] is keyframe k's i-th child element, in document order.
    const AnimationFrameData& plain = data->Frames()[0][0];
    EXPECT_EQ(plain.Name, "body");
    EXPECT_EQ(plain.Alpha, 1.0f);
    EXPECT_EQ(plain.Position, Vector2(0, 0));
    EXPECT_EQ(plain.Rotation, 0.0f);
    EXPECT_EQ(plain.Scale, Vector2(1, 1));
    EXPECT_EQ(plain.Color, Color::White());
    EXPECT_EQ(plain.ColorRatio, 0.0f);
    EXPECT_TRUE(plain.Visible);

    const AnimationFrameData& head = data->Frames()[0][1];
    EXPECT_EQ(head.Alpha, 0.5f);
    EXPECT_EQ(head.Rotation, 30.0f);
    // Only the first two parts of "2,3,4" are used.
    EXPECT_EQ(head.Scale, Vector2(2, 3));
    EXPECT_EQ(head.Color, Color(0, 255, 0, 255));
    EXPECT_EQ(head.ColorRatio, 0.25f);
    EXPECT_FALSE(head.Visible);

    // Each keyframe keeps its own order.
    EXPECT_EQ(data->Frames()[1][0].Name, "head");
    EXPECT_TRUE(data->Frames()[1][0].Visible);
    EXPECT_EQ(data->Frames()[1][1].Position, Vector2(10, 20));
}

TEST(AnimationDeserializer, WithoutSettingsOrBoundsAndFaults) {
    // Without config elements, Config and ChildrenConfigs are null rather than empty.
    auto doc = Parse(R"(<a type="animation"><children><x/></children><frames><f><x/></f></frames></a>)");
    auto data = AnimationDeserializer().Read(doc.document_element());
    EXPECT_FALSE(data->Config());
    EXPECT_FALSE(data->ChildrenConfigs());
    EXPECT_EQ(data->PrecalculatedBounds(), (Rectangle{}));

    auto noFrames = Parse(R"(<a type="animation"><children/></a>)");
    EXPECT_THROW(AnimationDeserializer().Read(noFrames.document_element()), Exception);
    auto noChildren = Parse(R"(<a type="animation"><frames/></a>)");
    EXPECT_THROW(AnimationDeserializer().Read(noChildren.document_element()), Exception);
    // The first malformed attribute in reading order is the one reported.
    auto bad = Parse(R"(<a><children/><frames><f><x visible="1" position="3"/></f></frames></a>)");
    EXPECT_THROW(AnimationDeserializer().Read(bad.document_element()), IndexOutOfRangeException);
    auto badColour = Parse(R"(<a><children/><frames><f><x color="red"/></f></frames></a>)");
    EXPECT_THROW(AnimationDeserializer().Read(badColour.document_element()), FormatException);
}
