/*
 * Tests the intro titles and the outro credits, with the application from the splash fixture
 * running underneath. The intro player is stepped on its own through Play, outside the
 * application's update. Outros are attached to the application's root and advanced with the
 * fixture's frames. Expected texts are built with the same label helpers and the language set by
 * SplashLanguage, so the checks follow the current translation table. Each outro is disposed at
 * the end of its case, and is also removed from the root where a loop builds another.
 */
#include "tests/flow/splash/SplashFixture.h"

#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "objects/ending/IntroPlayer.h"
#include "objects/ending/Outro.h"
#include "widgets/text/LumbrixLabel.h"

#include <algorithm>

namespace lumbrix::test::splash {

using tarvel2d::Vector2;

namespace {

// Text of a size-15 multiline label for the key; the intro titles are compared against it.
std::string CreditText(const std::string& key) {
    return LumbrixLabelUtil::CreateMultilineLabel(15.0f, key)->Text();
}

// Text of a size-16 label for the key, with the third argument set; the outro's role and name
// labels are compared against it.
std::string LineText(const std::string& key) {
    return LumbrixLabelUtil::CreateLabel(16.0f, key, true)->Text();
}

// The labels of a node's children, in order.
std::vector<LumbrixLabel*> LabelsOf(const tarvel2d::Node& node) {
    std::vector<LumbrixLabel*> labels;
    // Children that are not LumbrixLabel, such as sprites, are skipped, so an index in the result
    // need not match the child's index in the node.
    for (int i = 0; i < node.Children().Count(); ++i)
        if (auto* label = dynamic_cast<LumbrixLabel*>(node.Children()[i].get()))
            labels.push_back(label);
    return labels;
}

} // namespace

class CreditsTest : public SplashTest {
protected:
    // Every test here starts the application before its body, so App and its root exist when
    // MakeOutro runs; TearDown stops it.
    void SetUp() override {
        SplashTest::SetUp();
        Start();
    }
    // The intro titles, driven alone one frame at a time.
    void Play(IntroPlayer& player, float seconds) {
        // FrameAt rounds to whole frames, so each call plays a rounded count; for example, 0.1 s
        // plays 6 frames.
        for (int i = 0; i < FrameAt(seconds); ++i)
            player.UpdateNode(SplashFrame);
    }
    // The outro goes under the running root so the fixture's Frame updates it; the caller must
    // dispose it.
    std::shared_ptr<Outro> MakeOutro(bool saved) {
        auto outro = std::make_shared<Outro>(saved);
        App->Root()->AddChild(outro, 5);
        return outro;
    }
};

TEST_F(CreditsTest, TheIntroTitlesShowEachLineWholeFromTheEndOfTheListThenInspiredByAndTheLogo) {
    SplashLanguage language("it_IT.UTF-8");
    // For a 1066 x 640 area the centre is expected at x 533 (half the width) and y 448 (0.7 of the
    // height).
    IntroPlayer player({1066.0f, 640.0f});
    EXPECT_NEAR(player.Centre().X, 533.0f, 1e-3f);
    EXPECT_NEAR(player.Centre().Y, 448.0f, 1e-3f);
    // Each title is one text of the table, so a language writes the role and its people as its
    // grammar wants ("Grafica del team", not "Grafica di" + "il team").
    struct Item {
        float Start;
        const char* Key;
        const char* Italian;
    };
    const Item titles[] = {{2.0f, "INTRO_DIRECTED", "Regia del team di Lumbrix"},
                           {5.75f, "INTRO_GRAPHICS", "Grafica del team di Lumbrix"},
                           {9.5f, "INTRO_MUSIC", "Musica del team di Lumbrix"}};
    float now = 0.0f;
    // Each title is checked 0.05 s before its start, when only the earlier i titles exist, and
    // 0.05 s after it, when there is one more. now holds the time already played, so the next Play
    // covers only the difference; for the second title that is 5.75 - 0.05 - 2.05 = 3.65 s, or 219
    // frames.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i].Key);
        Play(player, titles[i].Start - 0.05f - now);
        EXPECT_EQ(static_cast<std::size_t>(player.Children().Count()), i);
        Play(player, 0.1f);
        now = titles[i].Start + 0.05f;
        ASSERT_EQ(static_cast<std::size_t>(player.Children().Count()), i + 1);
        auto* title = dynamic_cast<LumbrixLabel*>(player.Children()[static_cast<int>(i)].get());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->Text(), titles[i].Italian);
        EXPECT_EQ(title->Text(), CreditText(titles[i].Key));
        // Every title sits on the player's centre and is anchored at its horizontal middle.
        EXPECT_EQ(title->Position(), player.Centre());
        EXPECT_FLOAT_EQ(title->Anchor().X, 0.5f);
    }
    // The first title is fully shown from 2.8 s to 4.3 s and hidden after 5.1 s.
    const tarvel2d::Node& first = *player.Children()[0];
    // now is 9.55 s here, past the 5.1 s after which the first title is hidden.
    EXPECT_FALSE(first.Visible());
    // Plays on to 13.4 s, by which time the inspired-by line has been added as the fourth child.
    Play(player, 13.4f - now);
    ASSERT_EQ(static_cast<std::size_t>(player.Children().Count()), 4u);
    auto* inspired = dynamic_cast<LumbrixLabel*>(player.Children()[3].get());
    ASSERT_NE(inspired, nullptr);
    EXPECT_EQ(inspired->Text(), CreditText("INSPIRED_BY"));
    // In the titles' colour: every title is read over the same night scenery.
    EXPECT_EQ(inspired->GetColor(), player.Children()[0]->GetColor());
    // By 19.45 s a sprite has been added as the fifth child, and 8 s later it is hidden.
    Play(player, 19.45f - 13.4f);
    ASSERT_EQ(static_cast<std::size_t>(player.Children().Count()), 5u);
    EXPECT_NE(dynamic_cast<tarvel2d::Sprite*>(player.Children()[4].get()), nullptr);
    Play(player, 8.0f);
    EXPECT_FALSE(player.Children()[4]->Visible());
}

TEST_F(CreditsTest, AnUnsupportedLanguageAlsoShowsThePictureOfTheInspiration) {
    struct Case {
        const char* Locale;
        std::size_t Items;
    };
    // At 13.4 s English expects the line plus a picture (five children) and German only the line
    // (four).
    for (const Case c : {Case{"en_US.UTF-8", 5u}, Case{"de_DE.UTF-8", 4u}}) {
        SCOPED_TRACE(c.Locale);
        SplashLanguage language(c.Locale);
        IntroPlayer player({1066.0f, 640.0f});
        Play(player, 13.4f);
        ASSERT_EQ(static_cast<std::size_t>(player.Children().Count()), c.Items);
        if (c.Items == 5u) {
            // Beside the line, not over it: the line ends left of the centre, the picture starts
            // right of it, both at the centre's height.
            auto* line = dynamic_cast<LumbrixLabel*>(player.Children()[3].get());
            auto* picture = dynamic_cast<tarvel2d::Sprite*>(player.Children()[4].get());
            ASSERT_NE(line, nullptr);
            ASSERT_NE(picture, nullptr);
            EXPECT_FLOAT_EQ(line->Anchor().X, 1.0f);
            // The line is right-anchored 10 left of the centre. The picture's left edge is its x
            // minus anchor times scaled width, and it must lie 10 right of the centre. Its scaled
            // width may be at most 0.3 of 1066, about 319.8.
            EXPECT_EQ(line->Position(), player.Centre() + Vector2(-10.0f, 0.0f));
            EXPECT_NEAR(picture->Position().X - picture->Anchor().X * picture->Size().X * picture->ScaleX(),
                        player.Centre().X + 10.0f, 1e-3f);
            EXPECT_LE(picture->Size().X * picture->ScaleX(), 0.3f * 1066.0f + 1e-3f);
            EXPECT_FLOAT_EQ(picture->Position().Y, player.Centre().Y);
        }
    }
}

TEST_F(CreditsTest, TheOutroTitleFollowsTheRoseAndLineTwoHasOnlyAName) {
    // Only the title text depends on saved; the title's position and the text's start position are
    // the same for both.
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved);
        std::shared_ptr<Outro> outro = MakeOutro(saved);
        EXPECT_EQ(
            outro->Title()->Text(),
            LumbrixLabelUtil::CreateMultilineLabel(22.0f, saved ? "YOU_DID_IT" : "YOU_TRIED_HARD")->Text());
        EXPECT_EQ(outro->Title()->Position(), Vector2(0.0f, 160.0f));
        // The scrolling text starts at y -150, the value the scroll tests below count from.
        EXPECT_EQ(outro->TextPosition(), Vector2(533.3333f, -150.0f));
        // Disposed and removed before the next pass, so two outros never share the root.
        outro->Dispose();
        outro->RemoveFromParent();
    }
    std::shared_ptr<Outro> outro = MakeOutro(true);
    struct Line {
        float Y;
        const char* Role;
        const char* Name;
    };
    // The second line has no role label, so one label is expected at its y and two on the others.
    const Line lines[] = {{-390.0f, "GRAPHIC_ARTISTS", "RUNE_VASKET"},
                          {-420.0f, nullptr, "ELMAR_PODRAW"},
                          {-450.0f, "COMPOSER", "ALDO_FENN"},
                          {-570.0f, "EVERYTHING_ELSE", "TAVO_KREL"}};
    // No frame runs between MakeOutro and these checks, so every label is still at its built
    // position.
    const std::vector<LumbrixLabel*> labels = LabelsOf(*outro->TextNode());
    for (const Line& line : lines) {
        SCOPED_TRACE(line.Y);
        std::vector<LumbrixLabel*> onLine;
        std::copy_if(labels.begin(), labels.end(), std::back_inserter(onLine),
                     [&](LumbrixLabel* label) { return std::fabs(label->Position().Y - line.Y) < 0.01f; });
        ASSERT_EQ(onLine.size(), line.Role != nullptr ? 2u : 1u);
        // The name is taken as the last label on the line and the role as the first, which relies
        // on LabelsOf keeping child order.
        LumbrixLabel* name = onLine.back();
        EXPECT_EQ(name->Text(), LineText(line.Name));
        EXPECT_EQ(name->Anchor(), Vector2(0.0f, 0.5f));
        // Names start 20 right of the text node's origin (left-anchored) and roles end 20 left of
        // it (right-anchored), leaving a 40-unit gap.
        EXPECT_FLOAT_EQ(name->Position().X, 20.0f);
        if (line.Role != nullptr) {
            EXPECT_EQ(onLine.front()->Text(), LineText(line.Role));
            EXPECT_EQ(onLine.front()->Anchor(), Vector2(1.0f, 0.5f));
            EXPECT_FLOAT_EQ(onLine.front()->Position().X, -20.0f);
        }
    }
    outro->Dispose();
}

TEST_F(CreditsTest, TheOutroScrollsTwiceAsFastInChinese) {
    // The speed is per second: 60 frames of 1/60 s move the text by exactly speed from -150, for
    // example to -120 in Chinese.
    for (const auto& [locale, speed] : {std::pair{"en_US.UTF-8", 15.0f}, std::pair{"zh_CN.UTF-8", 30.0f}}) {
        SCOPED_TRACE(locale);
        SplashLanguage language(locale);
        EXPECT_FLOAT_EQ(Outro::ScrollSpeed(), speed);
        std::shared_ptr<Outro> outro = MakeOutro(true);
        Frames(60);
        EXPECT_NEAR(outro->TextPosition().Y, -150.0f + speed, 0.05f);
        // Both the stored position and the node's Y are checked, so the stored value must also be
        // applied to the node.
        EXPECT_NEAR(outro->TextNode()->Y(), -150.0f + speed, 0.05f);
        outro->Dispose();
        outro->RemoveFromParent();
    }
}

TEST_F(CreditsTest, AFlingPastTheTopIsPulledBackAndDecays) {
    std::shared_ptr<Outro> outro = MakeOutro(true);
    // From y 700 with velocity 100 the text must climb past 800 before it is pulled back to MaxY.
    outro->SetTextPosition({533.3333f, 700.0f});
    outro->SetVelocity(100.0f);
    float highest = 0.0f;
    float previous = outro->Velocity();
    for (int i = 0; i < 120; ++i) {
        Frame();
        highest = std::max(highest, outro->TextPosition().Y);
        // At least one step a frame, by a twentieth of itself.
        EXPECT_LE(outro->Velocity(), std::max(previous - std::max(previous / 20.0f, 1.0f), 0.0f) + 1e-3f);
        previous = outro->Velocity();
    }
    EXPECT_GT(highest, 800.0f);
    EXPECT_NEAR(outro->TextPosition().Y, Outro::MaxY, 0.5f);
    // After 120 frames the velocity has reached zero and the text rests at MaxY, within 0.5.
    EXPECT_FLOAT_EQ(outro->Velocity(), 0.0f);

    // Below the bottom it is pulled up by a fifth of the distance, while the scrolling goes on.
    outro->SetTextPosition({533.3333f, -250.0f});
    Frame();
    // The expected y applies one frame of scrolling first, then a fifth of the remaining gap to
    // MinY; the test fixes that order.
    const float y = -250.0f + Outro::ScrollSpeed() * SplashFrame;
    EXPECT_NEAR(outro->TextPosition().Y, y + (Outro::MinY - y) / 5.0f, 0.01f);
    outro->Dispose();
}

TEST_F(CreditsTest, TheTextFadesFiveSecondsAfterRestingUnlessAFingerHoldsIt) {
    std::shared_ptr<Outro> outro = MakeOutro(true);
    // The text rests at MaxY: at 4.9 s it is still visible and at 5.1 s it is hidden.
    outro->SetTextPosition({533.3333f, Outro::MaxY});
    Frames(FrameAt(4.9f));
    EXPECT_TRUE(outro->TextVisible());
    Frames(FrameAt(0.2f));
    EXPECT_FALSE(outro->TextVisible());

    // A finger held for 10 s keeps it; 5 s after release it fades again.
    tarvel2d::Touch finger;
    finger.SetPosition({640.0f, 360.0f});
    // The first touch is taken; a second touch while it is held is refused.
    EXPECT_TRUE(outro->TouchBegin(finger));
    tarvel2d::Touch second;
    EXPECT_FALSE(outro->TouchBegin(second));
    Frames(FrameAt(10.0f));
    EXPECT_TRUE(outro->TextVisible());
    // While the finger holds the text, HiddenTime stays at zero, so the 5 s count starts only on
    // release.
    EXPECT_FLOAT_EQ(outro->HiddenTime(), 0.0f);
    outro->TouchEnd(finger);
    Frames(FrameAt(4.9f));
    EXPECT_TRUE(outro->TextVisible());
    Frames(FrameAt(0.2f));
    EXPECT_FALSE(outro->TextVisible());
    outro->Dispose();
}

} // namespace lumbrix::test::splash
