// The decorative flies: the step toward the target, the target over home with wind, bob and grass,
// and fleeing from a scare of their grass.

#include "tests/objects/flies/FlyFixture.h"

#include "level/LumbrixGame.h"
#include "objects/flies/FlyBase.h"
#include "objects/flies/FlyController.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/Particle.h"
#include "objects/particles/ParticleSystem.h"

#include <cmath>

namespace lumbrix::test {
namespace {

class FlyControllerTest : public FlyTest {
protected:
    std::shared_ptr<Particle> NewParticle(tarvel2d::Vector2 at) {
        if (!harness_)
            OpenFly();
        auto particle = harness_->Level().Particles().FlySystem->AddParticle();
        particle->SetPosition(at);
        return particle;
    }
};

TEST_F(FlyControllerTest, AFlyStepsByItsSpeedUpAndByUpToTheRootOfOnePlusSpeedSquaredSideways) {
    auto particle = NewParticle({100, 100});
    FlyBase fly(particle, 1.2f);
    EXPECT_EQ(particle->ScaleX(), 1.2f);
    EXPECT_EQ(particle->ScaleY(), 1.2f);
    EXPECT_EQ(fly.Home(), tarvel2d::Vector2(100, 100));
    EXPECT_GE(fly.Speed(), 0.25f);
    EXPECT_LT(fly.Speed(), 0.75f);

    // Level with the target: straight toward it by sqrt(1 + speed^2), also at speed 0.
    for (float speed : {0.5f, 0.0f, 0.3f}) {
        SCOPED_TRACE(speed);
        particle->SetPosition({100, 100});
        fly.SetSpeed(speed);
        fly.SetTarget({200, 100});
        fly.Update(1.0f / 60.0f);
        EXPECT_NEAR(particle->Position().X, 100.0f + std::sqrt(1.0f + speed * speed), 1e-4f);
        EXPECT_EQ(particle->Position().Y, 100.0f);
    }
    // Straight above: by the speed alone. Mostly sideways: the ratio is capped at 1.
    particle->SetPosition({100, 100});
    fly.SetSpeed(0.5f);
    fly.SetTarget({100, 140});
    fly.Update(1.0f / 60.0f);
    EXPECT_NEAR(particle->Position().Y, 100.5f, 1e-4f);
    // Sideways 3, up 12 at speed 0.5: ratio 0.125, step sqrt(0.125^2 + 0.25).
    particle->SetPosition({100, 100});
    fly.SetTarget({103, 112});
    fly.Update(1.0f / 60.0f);
    const tarvel2d::Vector2 moved = particle->Position() - tarvel2d::Vector2(100, 100);
    EXPECT_NEAR(moved.Length(), std::sqrt(0.125f * 0.125f + 0.25f), 1e-4f);
    // A target closer than the step is reached exactly.
    fly.SetTarget(particle->Position() + tarvel2d::Vector2(0.2f, 0.0f));
    fly.Update(1.0f / 60.0f);
    EXPECT_EQ(particle->Position(), fly.Target());
    // The phase advances by its step every update.
    const float phase = fly.Phase();
    fly.Update(1.0f / 60.0f);
    EXPECT_NEAR(fly.Phase(), phase + fly.PhaseStep(), 1e-6f);
}

TEST_F(FlyControllerTest, TheTargetHangsOverHomeBlownByTheWindBobbingAndRidingWithTheGrass) {
    auto particle = NewParticle({300, 200});
    float wind = 0.5f;
    float grass = 150.0f;
    float askedPhase = -99.0f;
    FlyController fly(
        [&](float phase) {
            askedPhase = phase;
            return wind;
        },
        [&] { return grass; }, particle, std::nullopt, 0.25f);
    EXPECT_GE(particle->ScaleX(), 0.8f);
    EXPECT_LT(particle->ScaleX(), 1.2f);
    EXPECT_EQ(fly.BaseGrassY(), -1.0f);
    EXPECT_GE(fly.WindPhase(), -0.25f);
    EXPECT_LT(fly.WindPhase(), 0.25f);

    fly.Update(1.0f / 60.0f);
    EXPECT_EQ(fly.BaseGrassY(), 150.0f);
    EXPECT_EQ(askedPhase, fly.WindPhase());
    grass = 160.0f;
    const tarvel2d::Vector2 target = fly.ChooseTarget();
    EXPECT_NEAR(target.X, 300.0f + fly.WindFactor() * 0.5f, 1e-4f);
    EXPECT_NEAR(target.Y, 200.0f + fly.BobAmplitude() * std::sin(fly.Phase()) + 10.0f, 1e-4f);
    // The grass height is taken once: later moves of the grass shift the target.
    fly.Update(1.0f / 60.0f);
    EXPECT_EQ(fly.BaseGrassY(), 150.0f);
}

TEST_F(FlyControllerTest, AScaredGrassFlyFleesAsideAndUpAndASecondScareOnlyRenewsTheTime) {
    auto particle = NewParticle({300, 200});
    FlyController fly(
        {}, [] { return 0.0f; }, particle, 1.0f);
    EXPECT_EQ(fly.FleeSide(), 0);

    fly.Scare(2.0f);
    EXPECT_EQ(fly.FleeSide(), -1);
    EXPECT_GE(fly.ScareTime(), 0.5f);
    EXPECT_LT(fly.ScareTime(), 2.5f);
    fly.SetScareTime(1.0f);
    const tarvel2d::Vector2 resting = fly.ChooseTarget();
    fly.Update(0.25f);
    EXPECT_NEAR(fly.ScareTime(), 0.75f, 1e-6f);
    EXPECT_NEAR(fly.Target().X, resting.X - fly.FleeStep().X, 1e-4f);
    EXPECT_NEAR(fly.Target().Y, resting.Y + fly.FleeStep().Y, 1e-4f);
    EXPECT_GT(fly.Speed(), 0.0f);

    // From the other side while fleeing: the side stays, the time is drawn afresh.
    fly.Scare(-3.0f);
    EXPECT_EQ(fly.FleeSide(), -1);
    EXPECT_GE(fly.ScareTime(), 0.5f);
    EXPECT_LT(fly.ScareTime(), 2.5f);

    // When the time runs out it rests again, keeping the last speed of the flight.
    fly.SetScareTime(0.1f);
    fly.Update(0.25f);
    EXPECT_EQ(fly.FleeSide(), 0);
    const float speed = fly.Speed();
    fly.Update(0.25f);
    EXPECT_EQ(fly.Speed(), speed);
    fly.Scare(-1.0f);
    EXPECT_EQ(fly.FleeSide(), 1);
}

TEST_F(FlyControllerTest, AFlyKeptOffACircleRestsBesideItOnItsHomesSide) {
    // Circle at (300, 200), 20 + 16 pixels for a fly of scale 1.
    struct Case {
        tarvel2d::Vector2 home;
        tarvel2d::Vector2 expected;
    };
    const Case cases[] = {
        {{290, 200}, {264, 200}},                        // inside, left: out to the left edge
        {{310, 200}, {336, 200}},                        // inside, right: to the right
        {{300, 200}, {336, 200}},                        // on the centre: to the right
        {{295, 222}, {300 - std::sqrt(36.0f * 36.0f - 22.0f * 22.0f), 222}}, // sideways at its height
        {{260, 250}, {260, 250}},                        // outside: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.home.X << "," << c.home.Y);
        auto particle = NewParticle(c.home);
        FlyController fly({}, {}, particle, 1.0f);
        fly.KeepClearOf({300, 200}, 20.0f);
        EXPECT_NEAR(fly.Home().X, c.expected.X, 1e-3f);
        EXPECT_NEAR(fly.Home().Y, c.expected.Y, 1e-3f);
        EXPECT_EQ(particle->Position(), fly.Home());
        // A bob or the wind that would carry it over the circle leaves it at the edge.
        fly.SetHome({300, 200});
        for (int i = 0; i < 200; ++i) {
            fly.Update(1.0f / 60.0f);
            EXPECT_GE((particle->Position() - tarvel2d::Vector2(300, 200)).Length(), 36.0f - 1e-3f);
        }
    }
}

} // namespace
} // namespace lumbrix::test
