#include "engine/text/Label.h"
#include "engine/scene/MatrixCache.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/TextLayout.h"
#include "tests/engine/io/IoFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbrix::test::io {
namespace {

// The fake face draws every code point half the size wide.
TEST(TextLayout, LinesBreakAtLineFeedsOnlyAndTheHeightCountsEachBreak) {
    const float lh = 40.0f, em = 10.0f;
    struct Case {
        const char* text;
        float spacing;
        std::vector<TextLine> lines;
        Vector2 size;
    };
    const Case cases[] = {
        {"A\nB", 0, {{"A", 9}, {"B", 9}}, {9, 4 + 2 * lh}},
        {"A\nB", -6, {{"A", 9}, {"B", 9}}, {9, 4 + 2 * (lh - 6)}},
        {"A\n", 0, {{"A", 9}, {"", 4}}, {9, 4 + lh}},
        {"", 0, {{"", 4}}, {4, 4 + lh}},
        {"ab\r\ncde", 0, {{"ab", 14}, {"cde", 19}}, {19, 4 + 2 * lh}},
        {"a\xC2\xA0"
         "b",
         0,
         {{"a b", 19}},
         {19, 4 + lh}},
        {"\n\n", 0, {{"", 4}, {"", 4}, {"", 4}}, {4, 4 + 2 * lh}},
    };
    FakeFontFace face;
    std::vector<TextLine> lines;
    for (const Case& c : cases) {
        const Vector2 size = TextLayout::Build(c.text, face, em, lh, c.spacing, Label::Margin, lines);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(size, c.size) << c.text;
    }
}

// Each code point of the fake face is 5 wide at em 10; the ellipsis too. Margins 2.
TEST(TextLayout, ATextShowsWhatFitsItsPlaceAndAnEllipsisWhereItIsCut) {
    const float lh = 40.0f, em = 10.0f;
    const std::string ellipsis = TextLayout::Ellipsis;
    struct Case {
        const char* name;
        std::string text;
        Vector2 place;
        std::vector<TextLine> lines;
        Vector2 size;
    };
    const Case cases[] = {
        {"short", "abc", {100, 100}, {{"abc", 19}}, {19, 4 + lh}},
        {"exactly fitting", "abcd\nefgh", {24, 4 + 2 * lh}, {{"abcd", 24}, {"efgh", 24}}, {24, 4 + 2 * lh}},
        {"exactly fitting, a line feed at the end",
         "abcd\n",
         {24, 4 + lh},
         {{"abcd", 24}, {"", 4}},
         {24, 4 + lh}},
        {"long single word", "abcdefghijklmnop", {44, 100}, {{"abcdefg" + ellipsis, 44}}, {44, 4 + lh}},
        {"cut after a space", "abc defgh", {29, 100}, {{"abc" + ellipsis, 24}}, {24, 4 + lh}},
        {"long multi-line",
         "one\ntwo\nthree\nfour",
         {100, 4 + 2 * lh},
         {{"one", 19}, {"two" + ellipsis, 24}},
         {24, 4 + 2 * lh}},
        {"long multi-line, the last kept line cut",
         "one\nabcdefghij\nthree",
         {44, 4 + 2 * lh},
         {{"one", 19}, {"abcdefg" + ellipsis, 44}},
         {44, 4 + 2 * lh}},
        {"a place lower than a line keeps one",
         "one\ntwo",
         {100, 10},
         {{"one" + ellipsis, 24}},
         {24, 4 + lh}},
        {"no-break spaces and returns count as shown",
         "a\xC2\xA0\r\rbcdefgh",
         {39, 100},
         {{"a bcde" + ellipsis, 39}},
         {39, 4 + lh}},
    };
    FakeFontFace face;
    std::vector<TextLine> lines;
    for (const Case& c : cases) {
        const Vector2 size = TextLayout::Build(c.text, face, em, lh, 0, Label::Margin, lines, c.place);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
}

// Counts the code points it is asked to measure.
class CountingFace : public FakeFontFace {
public:
    float MeasureText(const std::string& text, float size) const override {
        measured += static_cast<std::size_t>(FakeFontFace::MeasureText(text, 1.0f) * 2.0f);
        return FakeFontFace::MeasureText(text, size);
    }
    mutable std::size_t measured = 0;
};

// 1 MiB of text as a translator's file may hold it: one word, or lines of words.
std::string MebibyteOf(const std::string& piece) {
    std::string text = piece;
    while (text.size() < (1u << 20)) {
        text += text;
    }
    return text;
}

// However long the text, the layout measures and keeps only what its place holds.
TEST(TextLayout, AMebibyteOfTextCostsWhatItsPlaceHolds) {
    const float lh = 40.0f, em = 10.0f;
    const Vector2 place{200, 4 + 3 * lh};
    // What fits the place: three lines of 40 code points.
    const std::size_t fits = 3 * 40;
    for (const std::string& text :
         {MebibyteOf("x"), MebibyteOf("word and word\n"), MebibyteOf("\n"), MebibyteOf("\xCC\x81")}) {
        CountingFace face;
        std::vector<TextLine> lines;
        const Vector2 size = TextLayout::Build(text, face, em, lh, 0, Label::Margin, lines, place);
        EXPECT_LE(size.X, place.X);
        EXPECT_LE(size.Y, place.Y);
        EXPECT_LE(lines.size(), 3u);
        std::size_t kept = 0;
        for (const TextLine& line : lines) {
            kept += line.Text.size();
        }
        EXPECT_LE(kept, fits * 4) << text.substr(0, 20);
        // A line is measured whole, then code point by code point where it is cut, then as shown.
        EXPECT_LE(face.measured, static_cast<std::size_t>(4 * TextLayout::CodePointsPerEm * place.X / em * 3))
            << text.substr(0, 20);
    }
}

TEST(TextLayout, LinesAreAlignedWithinTheLabelWidth) {
    EXPECT_EQ(TextLayout::LineOffset(TextAlign::Left, 200, 120), 0.0f);
    EXPECT_EQ(TextLayout::LineOffset(TextAlign::Right, 200, 120), 80.0f);
    EXPECT_EQ(TextLayout::LineOffset(TextAlign::Center, 200, 120), 40.0f);
    EXPECT_THROW(TextLayout::LineOffset(static_cast<TextAlign>(7), 200, 120), InvalidOperationException);
}

class Labels : public testing::Test, protected IoGameFixture {
protected:
    void LoadFonts(const std::string& scale) {
        Files.Files["Content/fonts/fonts.json"] = R"({"default": {"file": "f.ttf", "scale": )" + scale + "}}";
        Files.Files["Content/fonts/f.ttf"] = "face";
        Game->LoadFonts("en");
    }
};

TEST_F(Labels, TheLineHeightFollowsTheFontSizeAndTheRegistryScale) {
    EXPECT_THROW(Label(28), InvalidOperationException);
    LoadFonts("1");
    Label label(28);
    EXPECT_NEAR(label.LineHeight(), 48.7f, 1e-4f);
    EXPECT_NEAR(label.EmSize(), 48.7f, 1e-4f);
    LoadFonts("1.5");
    EXPECT_NEAR(Label(28).LineHeight(), 73.05f, 1e-4f);
}

TEST_F(Labels, LayoutWaitsForTheStageAndAPendingAnchorIsSplitOverTheLines) {
    LoadFonts("1");
    auto label = std::make_shared<Label>(10.0f, Vector2(200, 30));
    label->SetTextString("one\ntwo\nthree");
    label->SetPendingAnchorY(0.5f);
    label->UpdateNode(0.0f);
    EXPECT_TRUE(label->Lines().empty());
    EXPECT_TRUE(label->TextChanged());

    Root().AddChild(label);
    Step();
    ASSERT_EQ(label->Lines().size(), 3u);
    EXPECT_NEAR(label->Anchor().Y, 1.0f / 6.0f, 1e-6f);
    EXPECT_FALSE(label->PendingAnchorY().has_value());
    EXPECT_EQ(label->Size(), label->MeasuredSize());
    EXPECT_EQ(label->TextureSize(), Vector2(200, 30));

    label->SetSizeFromText(true);
    label->AppendLine("").AppendFormat("{0} left", "4");
    Step();
    EXPECT_EQ(label->Lines().back().Text, "4 left");
    EXPECT_EQ(label->TextureSize(), label->MeasuredSize());
    label->SetPendingAnchorY(0.5f);
    label->SetAnchor({0, 1});
    Step();
    EXPECT_EQ(label->Anchor(), Vector2(0, 1));
}

// A label hears the cursor like any anchored node; after each layout it is registered afresh, so
// a label whose text changed under a still cursor hears it come over again, at its new size.
TEST_F(Labels, MouseOverIsRegisteredAfreshAfterEachLayout) {
    LoadFonts("1");
    auto label = std::make_shared<Label>(10.0f);
    label->SetPosition({100, 100});
    label->SetProcessMouseOver(true);
    std::vector<std::string> log;
    label->MouseOverEvent().AddListener(Action([&log] { log.push_back("over"); }));
    label->MouseOutEvent().AddListener(Action([&log] { log.push_back("out"); }));
    Root().AddChild(label);
    EXPECT_TRUE(label->IsMouseOverRegistered());

    Input.Mouse.Position = {110, 95};
    Step();
    EXPECT_TRUE(log.empty()); // no text laid out yet: no size
    label->SetTextString("Play");
    Step(); // laid out after the mouse was processed
    Step();
    Step();
    EXPECT_EQ(log, std::vector<std::string>{"over"});

    label->SetTextString("Pause");
    Step();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"over", "over"}));
    EXPECT_TRUE(MouseController::IsMouseOverNode(*label));

    Input.Mouse.Position = {90, 95};
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"over", "over", "out"}));
    label->RemoveFromParent();
    EXPECT_FALSE(MouseController::IsMouseOverNode(*label));
}

TEST_F(Labels, LinesAreDrawnAlignedAndDownTheScreenAfterAFlush) {
    LoadFonts("1");
    auto label = std::make_shared<Label>(10.0f, Vector2(300, 0));
    label->SetAlignment(TextAlign::Center);
    label->SetTextString("AB\n\nC");
    label->SetPosition({400, 300});
    label->SetColor(Color(10, 20, 30));
    label->SetOpacityFloat(0.5f);
    Root().AddChild(label);
    Step();
    Renderer.Clear();
    Game->Draw();

    const auto texts = Renderer.CallsOf(RecordedKind::DrawText);
    ASSERT_EQ(texts.size(), 2u); // the empty middle line draws nothing
    EXPECT_EQ(texts[0].Text, "AB");
    EXPECT_EQ(texts[1].Text, "C");
    EXPECT_FLOAT_EQ(texts[0].Size, label->EmSize());
    EXPECT_EQ(texts[0].TextColor, Color(10, 20, 30, 127));

    // Compared on the device: where each line starts in the label's own coordinates, and which way
    // its glyphs point down.
    const Matrix4x4 m =
        label->GetVisualState()->GlobalMatrix * MatrixCache::GetScreenMatrix(Root().ScreenSize());
    auto device = [&m](Vector2 local) { return Matrix4x4::Transform(local, m); };
    auto drawn = [](const RecordedCall& call, Vector2 p) { return Matrix4x4::Transform(p, call.Transform); };
    auto expectNear = [](Vector2 actual, Vector2 expected, const char* what) {
        EXPECT_NEAR(actual.X, expected.X, 1e-5f) << what;
        EXPECT_NEAR(actual.Y, expected.Y, 1e-5f) << what;
    };
    const float s = Root().BaseState().Axis.Y < 0 ? -1.0f : 1.0f;
    const float step = label->LineHeight() + label->LineSpacing();
    const float ascent = 0.8f * label->EmSize();
    const float widthAB = Label::Margin.X * 2 + label->EmSize();
    const float widthC = Label::Margin.X * 2 + label->EmSize() * 0.5f;
    // The first baseline sits one ascent in from the top margin, the third two steps further.
    expectNear(drawn(texts[0], {0, 0}),
               device({Label::Margin.X + (300 - widthAB) * 0.5f, Label::Margin.Y + ascent * s}),
               "first line");
    expectNear(drawn(texts[1], {0, 0}),
               device({Label::Margin.X + (300 - widthC) * 0.5f, Label::Margin.Y + (2 * step + ascent) * s}),
               "third line");
    // Glyphs point down the way the lines advance, so they stay upright.
    expectNear(drawn(texts[0], {0, 1}) - drawn(texts[0], {0, 0}), device({0, s}) - device({0, 0}),
               "glyph down");
}

// Whatever the text, a label draws what fits its place, in lines no wider and no more than the
// place holds; a text that fits is drawn whole.
TEST_F(Labels, ALabelDrawsOnlyWhatFitsItsPlace) {
    LoadFonts("1");
    const std::string ellipsis = TextLayout::Ellipsis;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> drawn; // empty: not compared, only bounded
    };
    const Case cases[] = {
        {"short", "Play", {"Play"}},
        {"exactly fitting", "", {}},
        {"long single word", std::string(400, 'w'), {}},
        {"long multi-line", MebibyteOf("a line of a long text\n").substr(0, 4000), {}},
        {"1 MiB in one line", MebibyteOf("Spring Valley "), {}},
        {"1 MiB of lines", MebibyteOf("Spring\nValley\n"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = std::make_shared<Label>(10.0f);
        label->SetSizeFromText(true);
        // Room for a few lines of some twenty code points.
        const Vector2 place{200, 4 + 3.5f * label->LineHeight()};
        label->SetPlace(place);
        label->SetTextString(c.text);
        if (std::string(c.name) == "exactly fitting") {
            // The place is the size of the text laid out without one.
            auto free = std::make_shared<Label>(10.0f);
            free->SetTextString("one two\nthree four");
            Root().AddChild(free);
            Step();
            label->SetTextString("one two\nthree four");
            label->SetPlace(free->MeasuredSize());
            free->RemoveFromParent();
        }
        Root().AddChild(label);
        Step();
        Renderer.Clear();
        Game->Draw();
        const auto texts = Renderer.CallsOf(RecordedKind::DrawText);
        EXPECT_LE(label->MeasuredSize().X, label->Place().X + 0.01f);
        EXPECT_LE(label->MeasuredSize().Y, label->Place().Y + 0.01f);
        EXPECT_LE(texts.size(), 3u);
        const std::size_t perLine =
            static_cast<std::size_t>((label->Place().X - 2 * Label::Margin.X) / (0.5f * label->EmSize())) + 1;
        for (const RecordedCall& call : texts) {
            const auto codePoints = static_cast<std::size_t>(FakeFontFace().MeasureText(call.Text, 2.0f));
            EXPECT_LE(codePoints, perLine) << call.Text.substr(0, 40);
        }
        if (std::string(c.name) == "exactly fitting") {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[0].Text, "one two");
            EXPECT_EQ(texts[1].Text, "three four");
        } else if (!c.drawn.empty()) {
            ASSERT_EQ(texts.size(), c.drawn.size());
            for (std::size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(texts[i].Text, c.drawn[i]);
        } else {
            ASSERT_FALSE(texts.empty());
            EXPECT_TRUE(texts.back().Text.ends_with(ellipsis)) << texts.back().Text.substr(0, 40);
        }
        label->RemoveFromParent();
    }
}

// A label given no place still draws no more than a bounded one, and a new place is laid out anew.
TEST_F(Labels, ALabelWithoutAPlaceIsBoundedAndANewPlaceLaysItOutAgain) {
    LoadFonts("1");
    auto label = std::make_shared<Label>(10.0f);
    EXPECT_EQ(label->Place(), TextLayout::DefaultPlace);
    label->SetTextString(MebibyteOf("Spring Valley\n"));
    Root().AddChild(label);
    Step();
    Renderer.Clear();
    Game->Draw();
    std::size_t drawn = 0;
    for (const RecordedCall& call : Renderer.CallsOf(RecordedKind::DrawText))
        drawn += call.Text.size();
    EXPECT_LE(label->MeasuredSize().Y, TextLayout::DefaultPlace.Y);
    EXPECT_LE(drawn, static_cast<std::size_t>(TextLayout::DefaultPlace.Y / label->LineHeight() + 1) * 16);

    label->SetPlace({100, 40});
    EXPECT_TRUE(label->TextChanged());
    Step();
    EXPECT_LE(label->MeasuredSize().X, 100.0f);
    EXPECT_LE(label->Lines().size(), 2u);
}

TEST_F(Labels, BoundsCoverTheDrawnLinesForEachAlignment) {
    LoadFonts("1");
    // How far the drawn text starts into the label's width, as a share of the room left over.
    const std::pair<TextAlign, float> cases[] = {
        {TextAlign::Left, 0.0f}, {TextAlign::Right, 1.0f}, {TextAlign::Center, 0.5f}};
    for (auto [align, share] : cases) {
        auto label = std::make_shared<Label>(10.0f, Vector2(200, 0));
        label->SetAlignment(align);
        label->SetTextString("abcd");
        Root().AddChild(label);
        Step();
        const int width = static_cast<int>(label->MeasuredSize().X);
        ASSERT_LT(width, 200);
        EXPECT_EQ(label->Bounds().X, static_cast<int>((200.0f - static_cast<float>(width)) * share))
            << static_cast<int>(align);
        EXPECT_EQ(label->Bounds().Width, width);
        label->RemoveFromParent();
    }
}

} // namespace
} // namespace lumbrix::test::io
