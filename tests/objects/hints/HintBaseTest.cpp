// The timed hint on small levels: its text lines, its timing, hiding and showing by hand, soft
// restarts in each state, and the load error of an item without its text.
#include "tests/objects/hints/HintFixture.h"

#include "content/levels/LevelFileError.h"
#include "objects/hints/ScreenBox.h"
#include "objects/hints/TextPlate.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/text/TextContrast.h"
#include "widgets/Button.h"
#include "level/LumbrixGame.h"
#include "objects/hero/HeroBodyClip.h"

#include <algorithm>
#include <cmath>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

class HintBaseTest : public HintTestBase {
protected:
    std::shared_ptr<FadeHint> OpenOne(const std::vector<HintText>& texts = {HintText{}}) {
        Open(HintLevel().Hero(200, 130).Hint("FadeHint", "h", 533, 400, texts));
        return Object<FadeHint>("h");
    }
};

// Entries are read in order, one label per table: textData, textData0 and textData2 here; the
// count stops at the first missing number.
TEST_F(HintBaseTest, TextEntriesMakeOneLabelEachUntilTheFirstMissingNumber) {
    HintText first;
    HintText zero;
    zero.Key = "textData0";
    HintText two;
    two.Key = "textData2";
    // With textData1 absent, only textData and textData0 make labels.
    std::shared_ptr<FadeHint> hint = OpenOne({first, zero, two});
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Labels().size(), 2u) << "textData2 is never read without textData1";

    // An entry that is not a table is skipped and the count goes on.
    HintText one;
    one.Key = "textData1";
    // The extra argument is written into the item before its text tables, so textData0 is a point,
    // not a table, followed by a textData1 table. The expected labels are those of textData and
    // textData1.
    Open(HintLevel().Hint("FadeHint", "p", 533, 400, {first, one},
                          LevelSource::Point("textData0", 1.0f, 2.0f)));
    hint = Object<FadeHint>("p");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Labels().size(), 2u) << "a point under textData0 is skipped, textData1 read";
}

TEST_F(HintBaseTest, AlignmentFontSizeAndColourOfALabel) {
    struct Case {
        const char* Align;
        float AnchorX;
        float X;
    };
    // textPosition x 10, textSize width 190.
    for (const Case& c : {Case{"right", 1.0f, 105.0f}, Case{"left", 0.0f, -85.0f}, Case{"Right", 0.5f, 10.0f},
                          Case{"center", 0.5f, 10.0f}}) {
        SCOPED_TRACE(c.Align);
        HintText text;
        // The test expects the text key HINT_LIGHTS to be looked up, and the colour number to read
        // as (255, 0, 0).
        text.Values = {
            {"text", "HINT_LIGHTS"}, {"fontSize", "25"}, {"textAlign", c.Align}, {"color", "16711680"}};
        text.X = 10.0f;
        text.Y = -20.0f;
        std::shared_ptr<FadeHint> hint = OpenOne({text});
        ASSERT_EQ(hint->Labels().size(), 1u);
        const LumbrixLabel& label = *hint->Labels()[0];
        EXPECT_FLOAT_EQ(label.Anchor().X, c.AnchorX);
        EXPECT_FLOAT_EQ(label.Anchor().Y, 0.5f);
        EXPECT_FALSE(label.PendingAnchorY().has_value());
        EXPECT_FLOAT_EQ(label.Position().X, c.X);
        EXPECT_FLOAT_EQ(label.Position().Y, -20.0f);
        EXPECT_FLOAT_EQ(label.FontSize(), 12.0f) << "fontSize 25 is a 12-point label";
        EXPECT_EQ(label.GetColor(), tarvel2d::Color(255, 0, 0));
        // The label hangs under the hint's clip, so its position is local to the hint, not to the
        // level.
        EXPECT_EQ(label.Parent(), hint->Clip().get());
        EXPECT_EQ(label.Text(), "Collect the light");
    }
}

// Frame counts here take 60 frames as one second: 60 frames is half of a 2 s fade-in, and 300
// frames is 5 s.
TEST_F(HintBaseTest, ShowsTwoSecondsInFadesInOverTwoAndHidesFiveSecondsAfterShowing) {
    std::shared_ptr<FadeHint> hint = OpenOne();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(Visible(*hint));
    EXPECT_FLOAT_EQ(Opacity(*hint), 0.0f);
    // Until steps one frame at a time for at most 900 frames and returns the frame of the first
    // matching event, or -1.
    const int32_t shown = Until("Hint shown: FadeHint h");
    ASSERT_GT(shown, 0);
    EXPECT_NEAR(harness_->Level().LevelTime(), 2.0f, 0.05f);
    EXPECT_TRUE(Visible(*hint));
    Frames(60);
    EXPECT_NEAR(Opacity(*hint), 0.5f, 0.05f) << "a 2 s fade-in";
    Frames(60);
    EXPECT_FLOAT_EQ(Opacity(*hint), 1.0f);
    const int32_t hidden = Until("Hint hidden: FadeHint h");
    EXPECT_NEAR(static_cast<float>(hidden - shown), 300.0f, 3.0f) << "5 s after showing";
    EXPECT_TRUE(hint->Hidden());
    // 62 frames is the 1 s fade-out from full opacity plus a margin of two frames.
    Frames(62);
    EXPECT_FALSE(Visible(*hint)) << "faded out over 1 s from full opacity";
    EXPECT_FLOAT_EQ(Opacity(*hint), 0.0f);
    Frames(300);
    // A further 300 frames after hiding bring no second show: the timer fires once per start of
    // the level.
    EXPECT_TRUE(Matching(events_, "Hint shown").size() == 1u);
}

TEST_F(HintBaseTest, ALevelThatDoesNotAllowHintsNeverShowsOnTheTimerButAKindsShowStillWorks) {
    std::shared_ptr<FadeHint> hint = OpenOne();
    // Hints are switched off only after the level has opened, so the show is already queued and
    // stays pending instead of firing.
    harness_->Level().SetHintsAllowed(false);
    Frames(600);
    EXPECT_TRUE(Matching(events_, "Hint shown").empty());
    EXPECT_FALSE(Visible(*hint));
    EXPECT_TRUE(hint->PendingShow());
    // A direct Show bypasses the level's switch.
    hint->Show();
    EXPECT_TRUE(Visible(*hint));
}

TEST_F(HintBaseTest, HideTwiceAndShowAfterHideDoNothingUntilARestart) {
    std::shared_ptr<FadeHint> hint = OpenOne();
    ASSERT_GT(Until("Hint shown"), 0);
    // 120 frames after showing, the 2 s fade-in is complete and the fade-out starts from full
    // opacity.
    Frames(120);
    hint->Hide();
    EXPECT_TRUE(hint->Hidden());
    Frames(30);
    const float halfWay = Opacity(*hint);
    EXPECT_NEAR(halfWay, 0.5f, 0.05f) << "1 s from full opacity";
    // Neither a second Hide nor a Show after hiding has any effect: one frame later the opacity is
    // still falling, and only one hidden and one shown event exist.
    hint->Hide();
    hint->Show();
    Frames(1);
    EXPECT_LT(Opacity(*hint), halfWay) << "still fading out";
    // 30 + 1 + 40 frames is past the 60-frame fade-out.
    Frames(40);
    EXPECT_FALSE(Visible(*hint));
    EXPECT_EQ(Matching(events_, "Hint hidden").size(), 1u);
    EXPECT_EQ(Matching(events_, "Hint shown").size(), 1u);
    Frames(600);
    EXPECT_EQ(Matching(events_, "Hint shown").size(), 1u) << "hidden for good";

    // A soft restart clears the hidden state, so the timer can show the hint again.
    harness_->Level().SoftRestart();
    EXPECT_FALSE(hint->Hidden());
    EXPECT_GT(Until("Hint shown"), 0) << "back after a restart";
}

TEST_F(HintBaseTest, ARestartDuringTheWaitCancelsTheQueuedShowAndWaitsAnew) {
    std::shared_ptr<FadeHint> hint = OpenOne();
    // One second in, the 2 s show is queued and counted as one scheduled call.
    Frames(60);
    EXPECT_EQ(hint->ScheduledCount(), 1u);
    // The restart drops that call instead of letting it fire early. The new wait is a full 120
    // frames from the restart.
    harness_->Level().SoftRestart();
    EXPECT_EQ(hint->ScheduledCount(), 0u);
    const int32_t restartedAt = harness_->Frame();
    const int32_t shown = Until("Hint shown");
    EXPECT_NEAR(static_cast<float>(shown - restartedAt), 120.0f, 2.0f) << "2 s after the restart, not before";
}

TEST_F(HintBaseTest, ARestartWhileShownFadesOutQuicklyAndShowsAgainTwoSecondsLater) {
    std::shared_ptr<FadeHint> hint = OpenOne();
    ASSERT_GT(Until("Hint shown"), 0);
    // 150 frames after showing, the 2 s fade-in (120 frames) is done and the 5 s auto-hide (300
    // frames) has not yet come.
    Frames(150);
    ASSERT_FLOAT_EQ(Opacity(*hint), 1.0f);
    harness_->Level().SoftRestart();
    const int32_t restartedAt = harness_->Frame();
    // A restart while shown fades out over 0.2 s (12 frames), so it is about half-way after 6
    // frames and gone after 13.
    Frames(6);
    EXPECT_NEAR(Opacity(*hint), 0.5f, 0.1f) << "0.2 s out";
    Frames(7);
    EXPECT_FALSE(Visible(*hint));
    const int32_t shown = Until("Hint shown");
    EXPECT_NEAR(static_cast<float>(shown - restartedAt), 120.0f, 2.0f);
    EXPECT_TRUE(Visible(*hint));
    Frames(60);
    EXPECT_NEAR(Opacity(*hint), 0.5f, 0.05f) << "with its 2 s fade-in";
    const int32_t hidden = Until("Hint hidden");
    // Hiding comes 300 frames after the new show, not 300 after the first one, so the restart
    // cancelled the old auto-hide.
    EXPECT_NEAR(static_cast<float>(hidden - shown), 300.0f, 3.0f) << "the earlier auto-hide was cancelled";
}

TEST_F(HintBaseTest, ATextThatWouldLieOnTheHeroOrTheButtonsIsShownClearOfThem) {
    struct Case {
        const char* What;
        float X;
        float Y;
    };
    // On the hero; under the top right buttons (the level is 1066 x 640 pixels, y up); running off
    // the left edge; in the open.
    for (const Case c : {Case{"hero", 300.0f, 130.0f}, Case{"buttons", 930.0f, 590.0f},
                         Case{"edge", 20.0f, 330.0f}, Case{"open", 533.0f, 330.0f}}) {
        SCOPED_TRACE(c.What);
        HintText text;
        text.X = 0.0f;
        text.Y = 0.0f;
        // The hero is at (300, 130), so the "hero" case places the text right on it. The text
        // table sits at (0, 0) relative to the hint.
        Open(HintLevel().Hero(300, 130).Hint("FadeHint", "h", c.X, c.Y, {text}));
        std::shared_ptr<FadeHint> hint = Object<FadeHint>("h");
        ASSERT_NE(hint, nullptr);
        // One frame lets the clip join the scene before its root is checked.
        Frames(1);
        ASSERT_NE(hint->Clip()->Root(), nullptr) << "the harness draws no screen";
        ASSERT_GT(Until("Hint shown: FadeHint h"), 0);
        // One more frame after showing lets the text be moved clear before its plate is measured.
        Frames(1);
        const LumbrixLabel& label = *hint->Labels()[0];
        // What covers the level is the text's plate.
        ASSERT_EQ(hint->Plates().size(), 1u);
        const ScreenBox box = ScreenBox::Of(*hint->Plates()[0]);
        LumbrixGame& game = harness_->Level();
        EXPECT_FALSE(box.Intersects(ScreenBox::Of(*game.Registry().One<HeroBodyClip>()->Clip())));
        EXPECT_FALSE(box.Intersects(ScreenBox::Of(*game.Hud().PauseButton())));
        EXPECT_FALSE(box.Intersects(ScreenBox::Of(*game.Hud().RestartButton())));
        // The plate must also lie within the screen that holds the label, so the "edge" case is
        // pulled in from the left.
        EXPECT_TRUE(box.Inside(ScreenBox::Screen(label)));
        if (std::string(c.What) == "open")
            EXPECT_EQ(label.Position(), Vector2(0.0f, 0.0f))
                << "a text in the open stays where it was placed";
    }
}

TEST_F(HintBaseTest, EveryTextLiesOnAPlateThatReadsWithItsColourOverAnyLevel) {
    struct Case {
        const char* Colour;
        tarvel2d::Color Text;
        tarvel2d::Color Plate;
    };
    // The level's colour for the text: none for white, or black as the balloon's hint writes.
    for (const Case& c : {Case{"", tarvel2d::Color::White(), TextPlate::Dark},
                          Case{"0", tarvel2d::Color::Black(), TextPlate::Pale}}) {
        SCOPED_TRACE(c.Colour);
        HintText first;
        if (*c.Colour != '\0')
            first.Values.push_back({"color", c.Colour});
        HintText second = first;
        second.Key = "textData0";
        // A second table, textData0, 70 pixels below, gives a second label with its own plate.
        second.Y = -70.0f;
        std::shared_ptr<FadeHint> hint = OpenOne({first, second});
        ASSERT_EQ(hint->Plates().size(), 2u);
        ASSERT_GT(Until("Hint shown: FadeHint h"), 0);
        Frames(1);
        for (std::size_t i = 0; i < 2; ++i) {
            LumbrixLabel& label = *hint->Labels()[i];
            tarvel2d::Sprite& plate = *hint->Plates()[i];
            EXPECT_TRUE(plate.Visible());
            EXPECT_EQ(plate.GetColor(), c.Plate);
            // Under its own text: the same parent, drawn before it.
            ASSERT_EQ(plate.Parent(), label.Parent());
            const auto& children = label.Parent()->Children();
            // Gives a node's index among its parent's children. A lower index for the plate means
            // it is drawn under the label.
            const auto at = [&](const tarvel2d::Node& node) {
                return std::find_if(children.begin(), children.end(),
                                    [&](const auto& child) { return child.get() == &node; }) -
                       children.begin();
            };
            EXPECT_LT(at(plate), at(label));
            // Screen boxes are compared only when the label is attached to a root.
            if (label.Root() != nullptr) {
                const ScreenBox text = ScreenBox::Of(label);
                const ScreenBox under = ScreenBox::Of(plate);
                EXPECT_TRUE(text.Inside(under)) << "the plate holds its text";
                // The plate may reach no more than 40 pixels left of its text.
                EXPECT_GT(under.Left, text.Left - 40.0f) << "and is not much wider";
            }
            for (const tarvel2d::Color ground :
                 {tarvel2d::Color::White(), tarvel2d::Color::Black(), tarvel2d::Color(128, 128, 128),
                  tarvel2d::Color(150, 210, 240), tarvel2d::Color(76, 154, 58)})
                EXPECT_GE(TextContrast::Ratio(label.GetColor(), TextPlate::Over(plate.GetColor(), ground)),
                          TextContrast::Minimum)
                    << "over " << int(ground.R()) << "," << int(ground.G()) << "," << int(ground.B());
        }
    }
}

TEST_F(HintBaseTest, AMissingTextTableOrKeyFailsTheLoadNamingTheKeyAndTheFile) {
    struct Case {
        const char* Name;
        std::vector<HintText> Texts;
        const char* Key;
    };
    HintText noText;
    noText.Values = {{"fontSize", "28"}, {"textAlign", "center"}};
    // Without points, the table has neither textPosition nor textSize; the error expected names
    // textSize.
    HintText noSize = HintText{};
    noSize.WithPoints = false;
    HintText numberedOnly;
    numberedOnly.Key = "textData0";
    // "only numbered entries" has textData0 but no plain textData table, and fails as if there
    // were no text at all.
    const Case cases[] = {
        {"no textData", {}, "Hashtable key `textData` not found"},
        {"only numbered entries", {numberedOnly}, "Hashtable key `textData` not found"},
        {"no text", {noText}, "Hashtable key `text` not found"},
        {"no textSize", {noSize}, "Hashtable key `textSize` not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The file is written straight to the folder and opened by path, so the load itself
        // throws.
        const std::string file = HintLevel()
                                     .Hint("FadeHint", "bad", 533, 400, c.Texts)
                                     .Write(folder_.Path(), "level1051iPhone.xml");
        std::string message;
        try {
            Open(file);
        } catch (const std::exception& error) {
            // If Open does not throw, the message stays empty and both checks below fail.
            message = LevelFileError::Describe(error);
        }
        EXPECT_NE(message.find(c.Key), std::string::npos) << message;
        // The error must name the level file as well as the key.
        EXPECT_NE(message.find("level1051iPhone.xml"), std::string::npos) << message;
    }
}

} // namespace
} // namespace lumbrix::test
