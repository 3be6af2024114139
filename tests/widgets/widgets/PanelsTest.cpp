/*
 * Drives the pause panel and the finish view on a running sample level through the fixture, which
 * steps one fixed 1/60 s frame at a time, and checks which buttons each offers, their labels,
 * colours, reveal timings, covering and input. PausePanelTest puts a panel on the level at z order
 * 20 and only then gives it its level file. FinishViewTest puts a view on the level at z order 30
 * and calls Show with a score of stars × 1000 plus the time bonus for the seconds. UserData is one
 * shared instance, so a record written in one loop case is still there for the cases after it.
 * Timed checks look a few frames before and a few after each due frame, because the timers run on
 * whole frames.
 */
#include "tests/widgets/widgets/WidgetsFixture.h"

#include "engine/scene/LayerColor.h"
#include "engine/sound/SoundManager.h"
#include "progress/LevelTable.h"
#include "progress/UserData.h"
#include "objects/hints/ScreenBox.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/text/Messages.h"
#include "widgets/text/ProgressLabel.h"
#include "widgets/Button.h"
#include "level/FakeHero.h"
#include "level/FakeHeroEye.h"
#include "level/FinishView.h"
#include "level/PausePanel.h"
#include "widgets/RootShade.h"
#include "widgets/ToggleButton.h"
#include "config/ChapterStyle.h"
#include "config/LumbrixConfig.h"

#include <algorithm>

namespace lumbrix::test::widgets {

using namespace tarvel2d;

class PausePanelTest : public WidgetsTest {
protected:
    // The panel is parented to the level first and only then given its file; tests that loop call
    // RemoveFromParent afterwards so panels do not pile up on the level.
    std::shared_ptr<PausePanel> MakePanel(int32_t file) {
        auto panel = std::make_shared<PausePanel>(Level());
        Level().AddChild(panel, 20);
        panel->SetLevelIndex(file);
        return panel;
    }
    // A button counts as offered only if it is in Buttons(), so a button object the panel holds
    // but leaves out of that list reads as not offered.
    static bool Offers(const PausePanel& panel, const std::shared_ptr<Button>& button) {
        return std::find(panel.Buttons().begin(), panel.Buttons().end(), button) != panel.Buttons().end();
    }
};

// Only the skip button varies between the cases; play and menu must be offered for every file.
// File 134 offers skip only once it has a record, and the two bonus cases differ only in the slot,
// 3 offering skip and 4 not.
TEST_F(PausePanelTest, SkipIsOfferedExceptOnTheFinalLevelTheUnfinishedLastOfChapterFiveAndClosedBonusLevels) {
    UserData& progress = UserData::Instance();
    // Two unlocked chapters is the progress every case below is judged under.
    progress.SetUnlockedChapters(2);
    struct Case {
        const char* Name;
        int32_t File;
        bool Record;
        bool Skip;
    };
    const Case cases[] = {
        {"first level", 0, false, true},
        {"final level", LevelTable::FinalLevelFile, false, false},
        {"last of chapter index 4 without record", 134, false, false},
        {"last of chapter index 4 with record", 134, true, true},
        {"bonus slot 3 of 5 open", LevelTable::GetLevelIndex(LevelPosition(3, 6)), false, true},
        {"bonus slot 4 of 5 open", LevelTable::GetLevelIndex(LevelPosition(4, 6)), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The record is written before MakePanel, so the panel built next sees it; it stays in
        // UserData for any later case.
        if (c.Record)
            progress.CompleteLevel(LevelTable::GetLevelPosition(c.File), 2, 60.0f);
        std::shared_ptr<PausePanel> panel = MakePanel(c.File);
        EXPECT_EQ(Offers(*panel, panel->SkipButton()), c.Skip);
        EXPECT_TRUE(Offers(*panel, panel->PlayButton()));
        EXPECT_TRUE(Offers(*panel, panel->MenuButton()));
        // One panel per case: the next case's panel is built on a level without this one.
        panel->RemoveFromParent();
    }
}

// File 45 is labelled through LevelFormat with {1, 2}, and its score label holds a 0 before any
// record. After position (1, 0) is completed with 3 stars in 10 s, a new panel for the same file
// must show the stored best. The final level hides its level label and leaves its text empty.
TEST_F(PausePanelTest, TheLabelsNameTheLevelAndItsBestScore) {
    std::shared_ptr<PausePanel> first = MakePanel(45);
    EXPECT_EQ(first->LevelLabel()->Text(), Messages::LevelFormat().Apply({1, 2}));
    EXPECT_NE(first->ScoreLabel()->Text().find('0'), std::string::npos);
    UserData::Instance().CompleteLevel(LevelPosition(1, 0), 3, 10.0f);
    // The expected score is read back from UserData after CompleteLevel, so the check holds
    // whatever score 3 stars in 10 s comes to.
    const int best = UserData::Instance().GetLevelData(1)->Score;
    std::shared_ptr<PausePanel> second = MakePanel(45);
    EXPECT_NE(second->ScoreLabel()->Text().find(std::to_string(best)), std::string::npos)
        << second->ScoreLabel()->Text();
    std::shared_ptr<PausePanel> final = MakePanel(LevelTable::FinalLevelFile);
    EXPECT_FALSE(final->LevelLabel()->Visible());
    EXPECT_TRUE(final->LevelLabel()->Text().empty());
}

TEST_F(PausePanelTest, ButtonsAreRevealedOneAfterAnotherAndHidingResumesTheLevel) {
    std::shared_ptr<PausePanel> panel = MakePanel(0);
    Level().SetPaused(true);
    panel->Show();
    panel->Show();
    // 0.15, 0.25 and 0.35 s for play, menu and skip; the toggles at 0.45 s.
    const std::vector<std::pair<float, std::shared_ptr<Button>>> reveals{
        {0.15f, panel->PlayButton()},
        {0.25f, panel->MenuButton()},
        {0.35f, panel->SkipButton()},
        {0.45f, panel->MusicToggle()},
    };
    // Each step waits on a timer started by the one before, so a step may come a frame early or late.
    int frame = 0;
    // Worked through: FramesFor(0.15) = 9, so the first step runs 9 − 3 − 0 = 6 frames, sees play
    // hidden, runs 6 more to frame 12 and sees it shown. The next due frames are 15, 21 and 27, so
    // each later step runs 0 frames before its hidden check. Steps less than 0.1 s apart would
    // make the count negative, and Frames then runs nothing.
    for (const auto& [at, button] : reveals) {
        SCOPED_TRACE(at);
        const int due = FramesFor(at);
        Frames(due - 3 - frame);
        frame = due - 3;
        EXPECT_FALSE(button->Visible());
        Frames(6);
        frame += 6;
        EXPECT_TRUE(button->Visible());
    }
    // The sound toggle is not in the list; it is checked once, at frame 30, after the last step.
    EXPECT_TRUE(panel->SoundToggle()->Visible());
    Seconds(1.0f);
    // One more second lets the slide and the shade settle: the panel rests at the root width plus
    // 10 on X, and the shade at opacity 0.35.
    EXPECT_NEAR(panel->Position().X, LumbrixConfig::RootSize().X + 10.0f, 1e-3f);
    EXPECT_NEAR(panel->Shade()->OpacityFloat(), 0.35f, 1e-4f);

    // FramesFor(0.5) = 30: after 28 frames the level must still be paused, and after 32 it must be
    // running, so resuming lands within two frames of 0.5 s.
    panel->Hide();
    Frames(FramesFor(0.5f) - 2);
    EXPECT_TRUE(Level().Paused());
    Frames(4);
    EXPECT_FALSE(Level().Paused());
    EXPECT_FALSE(panel->Visible());
    EXPECT_FALSE(panel->PlayButton()->Visible());
}

// The screen box is taken once, before Show, and the shade must cover it before Show and at every
// sampled point. Seconds adds up, so the samples fall at frames 6, 18 and 54, and then 15 frames
// into Hide. The level's veil must cover it too.
TEST_F(PausePanelTest, TheShadeAndTheRestartVeilCoverTheWholeScreenWhereverThePanelIs) {
    std::shared_ptr<PausePanel> panel = MakePanel(0);
    Level().SetPaused(true);
    const ScreenBox screen = ScreenBox::Screen(*panel);
    ASSERT_FALSE(screen.Empty());
    // A node covers the screen when its box reaches every edge: left and bottom no greater than
    // the screen's, right and top no less. A box exactly equal to the screen also counts.
    auto covers = [&](Node& node) {
        const ScreenBox box = ScreenBox::Of(node);
        return box.Left <= screen.Left && box.Bottom <= screen.Bottom && box.Right >= screen.Right &&
               box.Top >= screen.Top;
    };
    EXPECT_TRUE(covers(*panel->Shade()));
    panel->Show();
    // Hidden off the right edge, sliding in, at rest, sliding out.
    for (const float seconds : {0.1f, 0.2f, 0.6f}) {
        Seconds(seconds);
        // The trace carries the panel's X, so a failure shows where the slide stood.
        SCOPED_TRACE(panel->Position().X);
        EXPECT_TRUE(covers(*panel->Shade()));
    }
    panel->Hide();
    Seconds(0.25f);
    EXPECT_TRUE(covers(*panel->Shade()));
    // The veil is asserted non-null first because covers dereferences it.
    ASSERT_NE(Level().Veil(), nullptr);
    EXPECT_TRUE(covers(*Level().Veil()));
}

// Sound is saved as disabled before the panel is made, so the sound toggle starts toggled (toggled
// meaning off) and music starts untoggled. A touch begin and end on a toggle flips both the saved
// switch and the SoundManager switch.
TEST_F(PausePanelTest, TheSoundToggleShowsTheSavedSwitchAndSavesItsClick) {
    UserData::Instance().SetSoundDisabled(true);
    std::shared_ptr<PausePanel> panel = MakePanel(0);
    EXPECT_TRUE(panel->SoundToggle()->Toggled());
    EXPECT_FALSE(panel->MusicToggle()->Toggled());
    Touch touch;
    // TouchBegin then TouchEnd on the same default Touch act as a click on the toggle, with no hit
    // test through the harness input.
    panel->SoundToggle()->TouchBegin(touch);
    panel->SoundToggle()->TouchEnd(touch);
    EXPECT_FALSE(UserData::Instance().SoundDisabled());
    EXPECT_TRUE(SoundManager::SoundEnabled());
    panel->MusicToggle()->TouchBegin(touch);
    panel->MusicToggle()->TouchEnd(touch);
    EXPECT_TRUE(UserData::Instance().MusicDisabled());
    EXPECT_FALSE(SoundManager::MusicEnabled());
    // GetBool falls back to true when the key is missing, so false here shows the click wrote the
    // key.
    EXPECT_EQ(UserData::Instance().SettingsFile().GetBool(UserData::MusicOnKey, true), false);
}

class FinishViewTest : public WidgetsTest {
protected:
    // Worked: 2 stars in 30 s give a score of 2000 + GetTimeBonus(30). The position defaults to
    // slot 0 of chapter 0.
    std::shared_ptr<FinishView> Show(int32_t stars, bool improved,
                                     LevelPosition position = LevelPosition(0, 0), float seconds = 30.0f) {
        auto view = std::make_shared<FinishView>(Level());
        Level().AddChild(view, 30);
        view->Show(position, stars, stars * 1000 + UserData::GetTimeBonus(seconds), seconds, improved);
        return view;
    }
    // The name of the last expression the view's hero eye played; the test expects "" while none
    // has played.
    static const std::string& Eye(const FinishView& view) { return view.Hero()->Eye()->LastPlayed(); }
};

// For chapters 0, 1, 5 and 6, slot 19 is finished with 3 stars in 0 s. After 3.5 s every result
// label must lie inside the panel, each row must not intersect the next, and the text colour must
// not be fully transparent.
TEST_F(FinishViewTest, TheResultTextsLieOnThePanelInRowsThatDoNotTouchAndReadOnIt) {
    for (const int32_t chapter : {0, 1, 5, 6}) {
        SCOPED_TRACE(chapter);
        std::shared_ptr<FinishView> view = Show(3, false, LevelPosition(19, chapter), 0.0f);
        Seconds(3.5f);
        ASSERT_NE(view->Panel(), nullptr);
        const ScreenBox panel = ScreenBox::Of(*view->Panel());
        std::vector<ScreenBox> rows;
        // The result lines (the title has its fixed place beside the stars).
        for (const auto& label : {view->LevelNumberLabel(),
                                  std::shared_ptr<LumbrixLabel>(view->StarsBonusLabel()),
                                  std::shared_ptr<LumbrixLabel>(view->TimeBonusLabel()),
                                  std::shared_ptr<LumbrixLabel>(view->TotalLabel())}) {
            // The case stops on a null label because ScreenBox::Of dereferences it.
            ASSERT_NE(label, nullptr);
            SCOPED_TRACE(label->Text());
            const ScreenBox box = ScreenBox::Of(*label);
            EXPECT_TRUE(box.Inside(panel));
            rows.push_back(box);
        }
        // The level number and the three count-up lines, one under another.
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            EXPECT_FALSE(rows[i].Intersects(rows[i + 1])) << i;
        EXPECT_NE(view->TextColor().A(), 0);
        // Each chapter's view is removed before the next one is made.
        view->RemoveFromParent();
    }
}

// Each chapter's colours of the view: the panel, the buttons (the skip button a shade lighter but in
// the bonus chapter), the light behind the small hero and the hero's hotspot (its own but where the
// chapter gives one), and the texts.
TEST_F(FinishViewTest, EachChapterColoursThePanelButtonsLightAndHotspotAsItAlwaysHas) {
    struct Case {
        int32_t Chapter;
        Color Panel;
        Color Button;
        Color Skip;
        Color Light;
        float LightOpacity;
        Color Hotspot;
        Color Text;
    };
    // Worked: Gray70 is 150 × 0.7 = 105 in each colour and 255 × 0.7 = 178.5, kept as 178, in
    // alpha. Gray120 is 150 × 1.2 = 180, with alpha left at 255.
    constexpr Color Gray{150, 150, 150, 255};
    // The grey at 70 % (alpha too) and at 120 %, and the texts' grey.
    constexpr Color Gray70{105, 105, 105, 178};
    constexpr Color Gray120{180, 180, 180, 255};
    constexpr Color Text{171, 171, 171, 255};
    constexpr Color White{255, 255, 255, 255};
    constexpr Color Blue{26, 70, 99, 255};
    constexpr Color Violet{128, 108, 141, 255};
    constexpr Color Green{186, 251, 23, 255};
    const Case cases[] = {
        // Grey buttons on a darker grey panel, a white light.
        {Chapters::First, Gray70, Gray, Gray120, White, 0.4f, White, Text},
        {Chapters::Black, Blue, {48, 88, 114, 255}, {57, 105, 136, 255}, Blue, 140.0f / 255.0f,
         {39, 105, 148, 255}, {152, 172, 185, 255}},
        {Chapters::Snowy, Gray70, Gray, Gray120, White, 0.4f, White, Text},
        {Chapters::White, Gray70, Gray, Gray120, White, 0.4f, White, Text},
        {Chapters::Last, Gray70, Gray, Gray120, White, 0.4f, White, Text},
        {Chapters::NewFriend, {64, 54, 70, 127}, Violet, {153, 129, 169, 255}, Violet, 0.4f,
         {192, 162, 211, 255}, {166, 152, 175, 255}},
        {Chapters::Bonus, {93, 125, 11, 127}, Green, Green, Green, 0.4f, White, Green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Chapter);
        // StartLevel rebuilds the harness, so each case runs on a new level of its own chapter,
        // and the view's position uses that same chapter.
        StartLevel(c.Chapter);
        std::shared_ptr<FinishView> view = Show(2, false, LevelPosition(0, c.Chapter));
        Seconds(3.5f);
        ASSERT_NE(view->Panel(), nullptr);
        // The assert guards the indexing of Buttons()[2] below.
        ASSERT_EQ(view->Buttons().size(), 3u) << "restart, menu and skip";
        EXPECT_EQ(view->Panel()->GetColor(), c.Panel);
        EXPECT_EQ(view->Buttons()[0]->GetColor(), c.Button);
        EXPECT_EQ(view->Buttons()[1]->GetColor(), c.Button);
        EXPECT_EQ(view->Buttons()[2]->GetColor(), c.Skip);
        EXPECT_EQ(view->Highlight()->GetColor(), c.Light);
        // For Black, 140 / 255 ≈ 0.549; every other chapter uses 0.4.
        EXPECT_FLOAT_EQ(view->Highlight()->OpacityFloat(), c.LightOpacity);
        EXPECT_EQ(view->Hero()->Hotspot()->GetColor(), c.Hotspot);
        // The item colour is not in the table; it must equal the chapter style's colour.
        EXPECT_EQ(view->ItemColor(), ChapterStyle::Of(c.Chapter).Colour);
        EXPECT_EQ(view->TextColor(), c.Text);
    }
}

// Worked: 0.8 + 3.0 s is 228 frames, so the eye must be empty at frame 225 and show the expression
// by frame 231. The improved case is due at 4.5 s, frame 270. The "laugh0 0.8" sound must come
// exactly when the expression is a smile.
TEST_F(FinishViewTest, TheHeroBlinksOrSmilesAtTheEndOfTheChain) {
    struct Case {
        int32_t Stars;
        bool Improved;
        // Seconds after Show: the stripes take 0.8 s.
        float At;
        const char* Expression;
    };
    const Case cases[] = {
        {0, false, 0.8f + 3.0f, "blink"},
        {3, false, 0.8f + 3.0f, "smile"},
        {1, true, 0.8f + 3.7f, "smile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stars);
        std::shared_ptr<FinishView> view = Show(c.Stars, c.Improved);
        // Level-time timers of whole frames: within a few frames of the time.
        Frames(FramesFor(c.At) - 3);
        EXPECT_EQ(Eye(*view), "");
        Frames(6);
        EXPECT_EQ(Eye(*view), c.Expression);
        const std::vector<std::string> sounds = Sounds();
        // Sounds keeps each event's text after ": sound ", so the entry compared is the sound name
        // with its figure as logged.
        const bool laughed = std::find(sounds.begin(), sounds.end(), "laugh0 0.8") != sounds.end();
        EXPECT_EQ(laughed, std::string(c.Expression) == "smile");
        view->RemoveFromParent();
    }
}

// 0 stars in 200 s, checked at 3 s: three stars show at opacity 70/255 ≈ 0.275. No "bell 0.6" is
// played, the title is CompleteText(0), and both count-up lines aim at 0.
TEST_F(FinishViewTest, NoStarsShowThreeInactiveStarsAndNoBlinks) {
    std::shared_ptr<FinishView> view = Show(0, false, LevelPosition(0, 0), 200.0f);
    Seconds(0.8f + 2.2f);
    ASSERT_EQ(view->StarSprites().size(), 3u);
    for (const auto& star : view->StarSprites()) {
        EXPECT_TRUE(star->Visible());
        EXPECT_NEAR(star->OpacityFloat(), 70.0f / 255.0f, 1e-3f);
    }
    const std::vector<std::string> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "bell 0.6"), 0);
    EXPECT_EQ(view->TitleLabel()->Text(), Messages::CompleteText(0));
    EXPECT_EQ(view->StarsBonusLabel()->Target(), 0);
    EXPECT_EQ(view->TimeBonusLabel()->Target(), 0);
}

// 1 improved star in 90 s: 0.8 + 2.6 s is 204 frames, so there is no badge at frame 201 and there
// is one by frame 207. Its label is parented to the badge and holds the localized "RECORD_BADGE".
// The time bonus aims at 1000, and exactly one bell is played.
TEST_F(FinishViewTest, TheImprovedBadgeTurnsInAtTwoPointSix) {
    std::shared_ptr<FinishView> view = Show(1, true, LevelPosition(0, 0), 90.0f);
    Frames(FramesFor(0.8f + 2.6f) - 3);
    EXPECT_EQ(view->ImprovedBadge(), nullptr);
    Frames(6);
    ASSERT_NE(view->ImprovedBadge(), nullptr);
    // The badge's art is a plain banner; its word is the tables', laid on it.
    ASSERT_NE(view->BadgeTextLabel(), nullptr);
    EXPECT_EQ(view->BadgeTextLabel()->Parent(), view->ImprovedBadge().get());
    EXPECT_EQ(view->BadgeTextLabel()->Text(), Messages::Localize("RECORD_BADGE"));
    EXPECT_EQ(view->TimeBonusLabel()->Target(), 1000);
    const std::vector<std::string> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "bell 0.6"), 1);
}

TEST_F(FinishViewTest, SkipIsAButtonOnlyWhereSkippingIsAllowed) {
    // Both views are shown on the same level at once: slot 3 must give three buttons and slot −1
    // two.
    std::shared_ptr<FinishView> open = Show(2, false, LevelPosition(3, 0));
    std::shared_ptr<FinishView> final = Show(2, false, LevelPosition(-1, 0));
    Seconds(0.8f + 0.5f);
    EXPECT_EQ(open->Buttons().size(), 3u);
    EXPECT_EQ(final->Buttons().size(), 2u);
}

// After 2.3 s the two taps go through the harness input at the buttons' screen centres, with
// distinct fingers 11 and 12. The restart listener must count 1, and the menu listener 0 even
// though the second tap lands on the menu button.
TEST_F(FinishViewTest, RestartThenMenuRaisesOnlyRestart) {
    std::shared_ptr<FinishView> view = Show(2, false);
    int restarts = 0;
    int menus = 0;
    view->RestartEvent().AddListener(Action([&restarts] { ++restarts; }));
    view->MenuEvent().AddListener(Action([&menus] { ++menus; }));
    Seconds(0.8f + 1.5f);
    ASSERT_GE(view->Buttons().size(), 2u);
    const Vector2 restart = ScreenOf(*view->Buttons()[0]);
    const Vector2 menu = ScreenOf(*view->Buttons()[1]);
    Tap(restart, 11);
    Tap(menu, 12);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(menus, 0);
}

} // namespace lumbrix::test::widgets
