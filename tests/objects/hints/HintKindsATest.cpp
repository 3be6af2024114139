// The hints over the hero, energy, the balloon and suckers, played on their sample levels: what
// shows and hides each one, and soft restarts that neither pile up handlers nor keep a hint from
// showing again.
#include "tests/objects/hints/HintFixture.h"

#include "objects/hints/BridgeHideHint.h"
#include "objects/hints/BridgeHint.h"
#include "objects/hints/LightsHint.h"
#include "objects/hints/MoveCharHint.h"
#include "objects/hints/PellowHint.h"
#include "objects/hints/SpringBridgeHint.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/Box2DConfig.h"
#include "objects/suckers/SpringSuckerBodyClip.h"
#include "objects/suckers/SuckerBodyClip.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/balloon/BaloonTail.h"
#include "objects/exits/EnergyBodyClip.h"

#include <box2d/b2_body.h>

#include <cmath>
#include <functional>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

class HintKindsATest : public HintTestBase {
protected:
    // A finger dragging from one level pixel to another: down, moved, held, lifted.
    void Drag(Vector2 from, Vector2 to, int32_t hold = 8) {
        harness_->SetTouch(1, from, Phase::Begin);
        Frames(1);
        harness_->SetTouch(1, to, Phase::Move);
        Frames(hold);
        harness_->SetTouch(1, to, Phase::End);
        Frames(1);
    }
    // The rope lessons' action: the end of the rope hanging at (300, 450) dragged to the hero.
    void LinkRopeToHero() { Drag({300, 445}, {520, 300}, 2); }
    void Restart() {
        harness_->Level().SoftRestart();
        Frames(1);
    }
    // How many shows and hides of the hint the events name.
    std::size_t Shown(const std::string& kind) { return Matching(events_, "Hint shown: " + kind).size(); }
    std::size_t HiddenLines(const std::string& kind) {
        return Matching(events_, "Hint hidden: " + kind).size();
    }
};

TEST_F(HintKindsATest, MoveCharHintCountsOnlySidewaysMovementBeyondSixtyPixels) {
    OpenSample(1052);
    auto hint = Object<MoveCharHint>("moveHint");
    ASSERT_NE(hint, nullptr);
    ASSERT_GT(Until("Hint shown: MoveCharHint moveHint"), 0);
    ASSERT_TRUE(hint->PositionTaken());
    const Vector2 start = hint->StartPosition();
    std::shared_ptr<HeroBodyClip> hero = harness_->Level().Registry().One<HeroBodyClip>();
    ASSERT_NE(hero, nullptr);
    b2Body* body = hero->Body();
    const float scale = Box2DConfig::DefaultConfig().Scale;

    // Held in the air at a sideways offset (pixels) from the start; the hero's clip follows the
    // body in the frame.
    auto holdAt = [&](float dx, float dy) {
        float x = (start.X + dx) * scale;
        body->SetTransform(b2Vec2(x, (start.Y + dy) * scale), 0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
    };
    holdAt(0.0f, 200.0f);
    Frames(10);
    EXPECT_FALSE(hint->Hidden()) << "up and down do not count";
    // As near 60 pixels as the body allows without going past them.
    float x = (start.X + 60.0f) * scale;
    // The hero's clip is at 30 pixels a unit of its body.
    while (x * 30.0f - start.X > 60.0f)
        x = std::nextafter(x, 0.0f);
    harness_->Step([&] {
        body->SetTransform(b2Vec2(x, body->GetPosition().y), 0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    });
    const float atSixty = hero->Clip()->Position().X - start.X;
    EXPECT_NEAR(atSixty, 60.0f, 0.001f);
    EXPECT_FALSE(hint->Hidden()) << "60 pixels is not more than 60";
    harness_->Step([&] {
        body->SetTransform(b2Vec2((start.X + 60.1f) * scale, body->GetPosition().y), 0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    });
    EXPECT_TRUE(hint->Hidden()) << "60.1 pixels is";
    Frames(1);
    EXPECT_EQ(HiddenLines("MoveCharHint"), 1u);

    // A restart keeps the start position; the hero, still away until it respawns, does not keep
    // the hint from showing again.
    Restart();
    EXPECT_EQ(hint->StartPosition(), start);
    ASSERT_GT(Until("Hint shown: MoveCharHint"), 0);
    EXPECT_FALSE(hint->Hidden());
    EXPECT_EQ(Shown("MoveCharHint"), 2u);
}

TEST_F(HintKindsATest, MoveCharHintFadesWhenTheRopeSwingsTheHeroAway) {
    OpenSample(1052);
    auto hint = Object<MoveCharHint>("moveHint");
    Frames(399);
    EXPECT_EQ(Shown("MoveCharHint"), 1u);
    EXPECT_FALSE(hint->Hidden()) << "resting on its ledge";
    LinkRopeToHero();
    ASSERT_GT(Until("Hint hidden: MoveCharHint moveHint", 300), 0);
    EXPECT_TRUE(hint->Hidden());
}

TEST_F(HintKindsATest, LightsHintFadesAtTwiceTheSpeedWhenItsEnergyIsCollected) {
    OpenSample(1051);
    auto hint = Object<LightsHint>("lightsHint");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->Energy(), nullptr) << "the energy under the hint";
    Frames(399);
    EXPECT_EQ(Shown("LightsHint"), 1u);
    EXPECT_FLOAT_EQ(Opacity(*hint), 1.0f) << "no auto-hide";
    LinkRopeToHero();
    ASSERT_GT(Until("energy collected", 300), 0);
    EXPECT_TRUE(hint->Hidden());
    EXPECT_EQ(HiddenLines("LightsHint"), 1u);
    Frames(31);
    EXPECT_FALSE(Visible(*hint)) << "0.5 s from full opacity";

    // The energy comes back with the level and the hint with it, still listening.
    Restart();
    ASSERT_GT(Until("Hint shown: LightsHint"), 0);
    hint->Energy()->CollectedEvent().SendEvent();
    EXPECT_TRUE(hint->Hidden());
}

TEST_F(HintKindsATest, BridgeHintFadesWhenTheSuckerSticksAndAgainAfterARestart) {
    OpenSample(1450);
    auto hint = Object<BridgeHint>("bridgeHint");
    ASSERT_NE(hint, nullptr);
    auto sucker = Object<SuckerBodyClip>("u1");
    ASSERT_EQ(hint->Sucker(), sucker);
    Frames(299);
    EXPECT_EQ(Shown("BridgeHint"), 1u);
    EXPECT_FLOAT_EQ(Opacity(*hint), 1.0f) << "no auto-hide";
    Drag({300, 300}, {400, 300});
    ASSERT_TRUE(sucker->IsStuck());
    EXPECT_TRUE(hint->Hidden());
    EXPECT_EQ(HiddenLines("BridgeHint"), 1u);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Restart();
        EXPECT_FALSE(sucker->IsStuck());
        ASSERT_GT(Until("Hint shown: BridgeHint"), 0);
        Frames(130);
        Drag({300, 300}, {400, 300});
        EXPECT_TRUE(hint->Hidden()) << "listening again after the restart";
    }
}

TEST_F(HintKindsATest, BridgeHideHintShowsTwoSecondsAfterSticksAndFadesWhenPulledBackIn) {
    OpenSample(1451);
    auto hint = Object<BridgeHideHint>("hideHint");
    ASSERT_NE(hint, nullptr);
    auto sucker = Object<SuckerBodyClip>("u1");
    Frames(300);
    EXPECT_EQ(Shown("BridgeHideHint"), 0u) << "not on the timer";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Drag({300, 300}, {400, 300});
        ASSERT_TRUE(sucker->IsStuck());
        const int32_t stuckAt = harness_->Frame();
        const int32_t shown = Until("Hint shown: BridgeHideHint hideHint");
        EXPECT_NEAR(static_cast<float>(shown - stuckAt), 120.0f, 3.0f) << "2 s after sticking";
        Frames(180);
        EXPECT_FLOAT_EQ(Opacity(*hint), 1.0f);
        Drag({400, 300}, {300, 300});
        ASSERT_FALSE(sucker->IsStuck());
        EXPECT_TRUE(hint->Hidden());

        // After a restart it waits for the next sticking.
        Restart();
        Frames(300);
        EXPECT_EQ(Shown("BridgeHideHint"), static_cast<std::size_t>(round + 1));
    }
}

TEST_F(HintKindsATest, SpringBridgeHintShowsOnlyOverASuckerStuckAtLoadAndFadesWhenItsBarMoves) {
    OpenSample(1452);
    auto hint = Object<SpringBridgeHint>("springHint");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->SpringSucker(), nullptr);
    ASSERT_TRUE(hint->SpringSucker()->AutoCreated());
    Frames(299);
    EXPECT_EQ(Shown("SpringBridgeHint"), 1u);
    Drag({500, 300}, {520, 380});
    // The end sticks anew 0.2 s after it is let go.
    Frames(15);
    EXPECT_TRUE(hint->Hidden());
    EXPECT_EQ(HiddenLines("SpringBridgeHint"), 1u);
    Restart();
    ASSERT_GT(Until("Hint shown: SpringBridgeHint"), 0) << "stuck again after the restart";
    hint->SpringSucker()->Bounced().SendEvent();
    EXPECT_TRUE(hint->Hidden()) << "a bounce of the hero";

    // Without "auto" the sucker starts drawn in: the hint never shows, even once it sticks.
    Open(SampleWith(1452, " auto=\"true\"", ""));
    hint = Object<SpringBridgeHint>("springHint");
    EXPECT_FALSE(hint->SpringSucker()->AutoCreated());
    EXPECT_FALSE(hint->PendingShow());
    Frames(200);
    Drag({600, 300}, {500, 300});
    ASSERT_TRUE(hint->SpringSucker()->IsStuck());
    Frames(400);
    EXPECT_EQ(Shown("SpringBridgeHint"), 0u);
}

TEST_F(HintKindsATest, PellowHintFadesInQuicklyInSmallBlackTextAndGoesWhenTheBalloonTakesTheHero) {
    OpenSample(1550);
    auto hint = Object<PellowHint>("balloonHint");
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->Labels().size(), 1u);
    EXPECT_EQ(hint->Labels()[0]->GetColor(), tarvel2d::Color::Black());
    EXPECT_NEAR(hint->Labels()[0]->Scale(), LumbrixLabelUtil::ScaleFactor(true) / 1.4f, 1e-5f);
    ASSERT_GT(Until("Hint shown: PellowHint balloonHint"), 0);
    Frames(30);
    EXPECT_FLOAT_EQ(Opacity(*hint), 1.0f) << "a 0.5 s fade-in";
    EXPECT_NE(hint->Balloon(), nullptr);
    Frames(150);
    // The end of the balloon's tail dragged to the hero.
    auto balloon = Object<BaloonBodyClip>("balloon");
    ASSERT_NE(balloon, nullptr);
    const float scale = Box2DConfig::DefaultConfig().Scale;
    const b2Vec2 tail = balloon->Tail()->End()->GetPosition();
    const b2Vec2 hero = harness_->Level().Registry().One<HeroBodyClip>()->Body()->GetPosition();
    Drag({tail.x / scale, tail.y / scale}, {hero.x / scale, hero.y / scale}, 1);
    EXPECT_TRUE(hint->Hidden());
    EXPECT_EQ(HiddenLines("PellowHint"), 1u);
    Frames(31);
    EXPECT_FALSE(Visible(*hint)) << "a 0.5 s fade";
    Restart();
    ASSERT_GT(Until("Hint shown: PellowHint"), 0);
    hint->Balloon()->LinkedEvent().SendEvent();
    EXPECT_TRUE(hint->Hidden()) << "listening again after the restart";
}

// Ten soft restarts of each sample leave the events the hint listens to with as many handlers as
// after the first frames, and the hint shows again after the last restart as its timer says.
TEST_F(HintKindsATest, TenSoftRestartsKeepOneHandlerPerHintPerEvent) {
    struct Case {
        int Level;
        const char* Hint;
        const char* Kind;
        bool ShowsOnTimer;
        std::function<std::vector<int>(HintKindsATest&)> Counts;
    };
    auto suckerCounts = [](HintKindsATest& test) {
        auto sucker = test.Object<SuckerBodyClip>(test.Object<SpringSuckerBodyClip>("u2") ? "u2" : "u1");
        std::vector<int> counts{sucker->Stuck().ListenerCount(), sucker->Unstuck().ListenerCount()};
        if (auto spring = std::dynamic_pointer_cast<SpringSuckerBodyClip>(sucker))
            counts.push_back(spring->Bounced().ListenerCount());
        return counts;
    };
    const Case cases[] = {
        {1051, "lightsHint", "LightsHint", true,
         [](HintKindsATest& test) {
             return std::vector<int>{test.Object<EnergyBodyClip>("energy")->CollectedEvent().ListenerCount()};
         }},
        {1052, "moveHint", "MoveCharHint", true, [](HintKindsATest&) { return std::vector<int>{}; }},
        {1450, "bridgeHint", "BridgeHint", true, suckerCounts},
        {1451, "hideHint", "BridgeHideHint", false, suckerCounts},
        {1452, "springHint", "SpringBridgeHint", true, suckerCounts},
        {1550, "balloonHint", "PellowHint", true,
         [](HintKindsATest& test) {
             return std::vector<int>{test.Object<BaloonBodyClip>("balloon")->LinkedEvent().ListenerCount()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        OpenSample(c.Level);
        Frames(5);
        const std::vector<int> before = c.Counts(*this);
        for (int i = 0; i < 10; ++i) {
            Restart();
            Frames(10);
        }
        EXPECT_EQ(c.Counts(*this), before);
        events_.clear();
        const int32_t shown = Until(std::string("Hint shown: ") + c.Kind + " " + c.Hint, 300);
        EXPECT_EQ(shown > 0, c.ShowsOnTimer);
    }
}

TEST_F(HintKindsATest, AHintWithNothingWithinReachWarnsOnceAndStaysOnItsTimer) {
    for (const char* kind : {"LightsHint", "BridgeHint", "SpringBridgeHint"}) {
        SCOPED_TRACE(kind);
        auto log = std::make_shared<HintLog>(tarvel2d::LogLevel::Warning);
        tarvel2d::Log::SetFactory(log);
        Open(HintLevel().Hero(200, 130).Hint(kind, "lonely", 800, 400));
        tarvel2d::Log::SetFactory(log->Previous());
        const std::vector<std::string> warnings = Matching(log->Lines, "within reach");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Lumbrix.Level"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("level1051iPhone.xml"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(kind), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("at (800"), std::string::npos) << warnings[0];
        Restart();
        EXPECT_EQ(Until(std::string("Hint shown: ") + kind, 200) > 0, std::string(kind) != "SpringBridgeHint")
            << "the timer still works; the springy bridge shows only over a stuck spring sucker";
    }
}

} // namespace
} // namespace lumbrix::test
