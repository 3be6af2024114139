// The eye family on running levels of each style: the pupil's drift and pins, the style's clip
// names, animation sounds, the bonus glow, and the monster eye's choice of target and opening.

#include "tests/level/running/RunningFixture.h"

#include "content/catalog/ClipCatalog.h"
#include "engine/animation/MultiframeSprite.h"
#include "engine/util/Maths.h"
#include "objects/eyes/HeroEye.h"
#include "objects/eyes/MonsterEye.h"

#include <cmath>

namespace lumbrix::test {
namespace {

constexpr float kEyeFrame = 1.0f / 60.0f;

// A monster eye that counts its changes of mind.
class CountingEye : public MonsterEye {
public:
    using MonsterEye::MonsterEye;
    void ChangePositionProvider() override {
        ++Changes;
        MonsterEye::ChangePositionProvider();
    }
    int Changes = 0;
};

// The resource a clip shows ("common/McEyeOpen").
std::string ResourceOf(const tarvel2d::Node& node) {
    if (const auto* clip = dynamic_cast<const tarvel2d::MultiframeSprite*>(&node); clip && clip->SourceData())
        return clip->SourceData()->Name();
    if (const auto* sprite = dynamic_cast<const tarvel2d::Sprite*>(&node); sprite && sprite->SpriteData())
        return sprite->SpriteData()->Name();
    return "-";
}

class EyeTest : public ::testing::Test {
protected:
    // A level with a floor only, in the chapter's style.
    LumbrixGame& Open(int32_t chapter = 0) {
        harness.reset();
        const std::string file = LevelXml(1066, 640)
                                     .Box(17, 1, 17, 1, {{"id", "floor"}})
                                     .Write(folder.Path(), "level45iPhone.xml");
        harness = MakeHarness(file, kEyeFrame, chapter);
        return harness->Level();
    }
    std::vector<std::string> Sounds() { return Matching(harness->TakeEvents(), "sound "); }

    TempFolder folder;
    std::unique_ptr<LevelHarness> harness;
};

TEST_F(EyeTest, ThePupilDriftsHalfAPixelAnUpdateToTheRimAndPinnedAxesStayAtZero) {
    LumbrixGame& level = Open();
    auto eye = EyeBase::Make<RandomAnimationEye>(&level);
    eye->SetRandomAnimationsEnabled(false);
    eye->SetLookAngle(0.6f);
    eye->SetLookDistance(3.0f);
    EXPECT_EQ(eye->LookDistance(), 1.0f);
    for (int i = 1; i <= 20; ++i) {
        eye->UpdateNode(kEyeFrame);
        const float out = eye->EyeBallClip()->Position().Length();
        EXPECT_NEAR(out, std::min(0.5f * static_cast<float>(i), 7.0f), 1e-4f) << i;
    }
    EXPECT_NEAR(std::atan2(eye->EyeBallClip()->Y(), eye->EyeBallClip()->X()), 0.6f, 1e-4f);

    struct Pins {
        bool X, Y;
    };
    for (const Pins pins : {Pins{true, false}, Pins{false, true}, Pins{true, true}}) {
        eye->SetEyeContent({std::nullopt, std::nullopt, pins.X, pins.Y});
        for (int i = 0; i < 5; ++i) {
            eye->SetLookAngle(static_cast<float>(i));
            eye->UpdateNode(kEyeFrame);
            if (pins.X)
                EXPECT_EQ(eye->EyeBallClip()->X(), 0.0f);
            if (pins.Y)
                EXPECT_EQ(eye->EyeBallClip()->Y(), 0.0f);
        }
    }
}

TEST_F(EyeTest, EachStyleNamesItsOwnClipsAndEveryNameIsInTheCatalog) {
    struct Case {
        int32_t Chapter;
        const char* Smile;
        const char* Hit;
        const char* Pupil;
        const char* MonsterPupil;
    };
    const Case cases[] = {
        {0, "McEyeSmile", "McEyeBallHit", "common/McEyeBall", "common/McEyeBallMonster"},
        {1, "McEyeSmileBlack", "McEyeBallHitBlack", "chapter2/McEyeBallBlack",
         "chapter2/McEyeBallMonsterBlack"},
        {3, "McEyeSmileBlack", "McEyeBallHitWhite", "chapter4/McEyeBallWhite",
         "chapter4/McEyeBallMonsterWhite"},
        {6, "McEyeSmileBlack", "McEyeBallHit_6", "chapter6/McEyeBall_6", "chapter6/McEyeBallMonster_6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Chapter);
        LumbrixGame& level = Open(c.Chapter);
        auto eye = EyeBase::Make<HeroEye>(&level);
        EXPECT_EQ(eye->ProcessName("McEyeSmile"), c.Smile);
        EXPECT_EQ(eye->ProcessName("McEyeBallHit"), c.Hit);
        EXPECT_EQ(ResourceOf(*eye->DefaultEyeBall()), c.Pupil);
        // The dark styles draw the pupil through the white's shape, and the hero's eye keeps its size.
        EXPECT_EQ(eye->EyeBallParent() != eye->EyeNode(), c.Chapter != 0);
        EXPECT_EQ(eye->ScaleX(), c.Chapter == 0 ? 1.07f : 1.0f);
        auto monster = EyeBase::Make<MonsterEye>(&level, true, tarvel2d::Vector2{});
        EXPECT_EQ(ResourceOf(*monster->DefaultEyeBall()), c.MonsterPupil);
        for (const char* name :
             {"McEyeBlink", "McEyeBlinkOneTime", "McEyeWink", "McEyeAngry", "McEyeClose", "McEyeCloseSlow",
              "McEyeSleep", "McEyeOpen", "McEyeBallHit", "McEyeBlinkMonster", "McEyeBlinkOneTimeMonster",
              "McEyeCloseMonster", "McEyeOpenMonster"})
            EXPECT_TRUE(ClipCatalog::Find(eye->ProcessName(name))) << eye->ProcessName(name);
        // A hit swaps the pupil for the style's clip and holds it on both axes.
        eye->PlayAnimation({std::nullopt, "McEyeBallHit", true, true}, true);
        EXPECT_NE(eye->AnimatedClip(), nullptr);
        EXPECT_TRUE(eye->PinX() && eye->PinY());
    }
}

TEST_F(EyeTest, AnimationsPlayTheirSoundsBlinksQuietlyAndAnUnforcedOneWaitsForTheRunningOne) {
    LumbrixGame& level = Open();
    auto eye = EyeBase::Make<HeroEye>(&level);
    harness->TakeEvents();
    eye->PlayAnimation({"McEyeBlink", std::nullopt, false, false}, false);
    harness->Step();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"frame 1: sound clip1 0.3"}));
    // A smile while the blink runs waits; forced, it replaces the blink.
    eye->PlayAnimation({"McEyeSmile", std::nullopt, false, true}, false);
    harness->Step();
    EXPECT_TRUE(Sounds().empty());
    eye->Smile();
    harness->Step();
    const std::vector<std::string> smile = Sounds();
    ASSERT_EQ(smile.size(), 1u);
    EXPECT_TRUE(smile[0].find(" 0.75") != std::string::npos && smile[0].find("laugh") != std::string::npos)
        << smile[0];
    EXPECT_EQ(ResourceOf(*eye->EyeClip()), "common/McEyeSmile");
    EXPECT_TRUE(eye->PinY());

    // The clip runs out: the default view is back and AnimationEnded is sent once.
    int ended = 0;
    eye->AnimationEnded().AddListener([&ended] { ++ended; });
    for (int i = 0; i < 60 && ended == 0; ++i)
        eye->UpdateNode(kEyeFrame);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(eye->IsAnimating());
    EXPECT_EQ(eye->EyeClip(), eye->DefaultEye());
    EXPECT_FALSE(eye->PinY());
}

TEST_F(EyeTest, ABonusBrightensTheWhiteWithinTenUpdatesAndItFadesBackWithinTenAfterHalfASecond) {
    LumbrixGame& level = Open();
    auto eye = EyeBase::Make<HeroEye>(&level);
    eye->SetRandomAnimationsEnabled(false);
    eye->SetBonusTime(0.5f);
    for (int i = 0; i < 10; ++i)
        eye->UpdateNode(kEyeFrame);
    EXPECT_EQ(eye->Glow(), 1.0f);
    EXPECT_EQ(eye->EyeClip()->GetColor(), HeroEye::GlowColor);
    // 0.5 s of bonus at 60 updates a second, then ten steps back.
    for (int i = 10; i < 30; ++i)
        eye->UpdateNode(kEyeFrame);
    EXPECT_EQ(eye->EyeClip()->GetColor(), HeroEye::GlowColor);
    for (int i = 0; i < 11; ++i)
        eye->UpdateNode(kEyeFrame);
    EXPECT_TRUE(eye->ColourSettled());
    EXPECT_EQ(eye->EyeClip()->GetColor(), tarvel2d::Color::White());
}

TEST_F(EyeTest, AMonsterEyeLooksAtItsProviderAndPicksAgainAtOnceWhenItGoes) {
    LumbrixGame& level = Open();
    auto target = std::make_shared<FixedProvider>(tarvel2d::Vector2{10.0f, 0.0f});
    level.Touches().AddPositionProvider({target, 1.0f});
    auto eye = EyeBase::Make<CountingEye>(&level, true, tarvel2d::Vector2{0.0f, 0.0f});
    level.ContentNode()->AddChild(eye, 0);
    for (int i = 0; i < 8; ++i)
        eye->UpdateNode(kEyeFrame);
    ASSERT_EQ(eye->Changes, 1);
    ASSERT_EQ(eye->Provider(), target);
    // Home is the eye in the content node; the target 10 units to the right: full look, angle 0.
    EXPECT_NEAR(eye->LookAngle(), 0.0f, 1e-5f);
    EXPECT_EQ(eye->LookDistance(), 1.0f);

    auto other = std::make_shared<FixedProvider>(tarvel2d::Vector2{0.0f, 5.0f});
    eye->ProviderRemove(other);
    EXPECT_EQ(eye->Changes, 1);
    eye->ProviderRemove(target);
    EXPECT_EQ(eye->Changes, 2);
    // A forced provider wins, with the angle offset taken off.
    eye->SetForcedProvider(other);
    eye->SetAngleOffset(0.5f);
    eye->UpdateNode(kEyeFrame);
    EXPECT_NEAR(eye->LookAngle(), 1.5707964f - 0.5f, 1e-5f);
}

TEST_F(EyeTest, AMonsterEyeClosesToHiddenAndOneOpenedWhileClosingEndsOpenAndVisible) {
    LumbrixGame& level = Open();
    auto closing = EyeBase::Make<MonsterEye>(&level, true, tarvel2d::Vector2{});
    auto reopened = EyeBase::Make<MonsterEye>(&level, true, tarvel2d::Vector2{});
    auto closed = EyeBase::Make<MonsterEye>(&level, false, tarvel2d::Vector2{});
    EXPECT_FALSE(closed->Visible());
    closing->SetOpen(false);
    reopened->SetOpen(false);
    EXPECT_TRUE(reopened->Closing() && reopened->Visible());
    EXPECT_EQ(ResourceOf(*reopened->EyeClip()), "common/McEyeCloseMonster");
    reopened->SetOpen(true);
    for (int i = 0; i < 60; ++i) {
        closing->UpdateNode(kEyeFrame);
        reopened->UpdateNode(kEyeFrame);
    }
    EXPECT_FALSE(closing->Open());
    EXPECT_FALSE(closing->Visible());
    EXPECT_TRUE(reopened->Open());
    EXPECT_TRUE(reopened->Visible());
    EXPECT_FALSE(reopened->Closing());
    // Opening a hidden eye shows it at once with its opening clip.
    closed->SetOpen(true);
    EXPECT_TRUE(closed->Visible());
    EXPECT_EQ(ResourceOf(*closed->EyeClip()), "common/McEyeOpenMonster");
}

TEST_F(EyeTest, AMonsterEyeLeavesTheLevelsWatchersWhenItGoes) {
    LumbrixGame& level = Open();
    auto eye = EyeBase::Make<CountingEye>(&level, true, tarvel2d::Vector2{});
    tarvel2d::Maths::Seed(3);
    std::weak_ptr<CountingEye> weak = eye;
    eye.reset();
    EXPECT_TRUE(weak.expired());
    // The level tells its watchers about a new provider; the gone eye is skipped.
    level.Touches().AddPositionProvider({std::make_shared<FixedProvider>(tarvel2d::Vector2{}), 1.0f});
}

} // namespace
} // namespace lumbrix::test
