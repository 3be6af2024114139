// The level wind's wave and drift, and a fur strand's sway, bend and turning steps.

#include "objects/fur/RotatorGrass.h"
#include "objects/grass/WindData.h"
#include "objects/grass/WindManager.h"
#include "objects/particles/Particle.h"

#include "engine/content/SpriteData.h"
#include "engine/util/Maths.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lumbrix::test {
namespace {

// Checks the level wind and a fur strand against fixed numbers: the wave WindManager gives for a
// strength, phase and offset, and how its strength and phase move on each Update. It also checks
// the angle range and phase each WindData draws, and the turning step, bend and sway of
// RotatorGrass as UpdateAngle runs. Tests that use random draws seed tarvel2d::Maths first, so
// every run sees the same values. Strand rotations come back in radians and are turned into
// degrees with kStrandTestDegrees before they are compared.
constexpr float kStrandTestDegrees = 180.0f / 3.1415927f;

// Builds the particle from an 8 by 24 rect on a fake 64 by 64 texture at scale 1, with a new
// sprite and particle on each call, so two strands share nothing.
std::shared_ptr<Particle> StrandParticle() {
    auto sprite = std::make_shared<tarvel2d::SpriteData>();
    sprite->SetTexture(std::make_shared<FakeTexture>("atlas", 64, 64));
    sprite->SetName("test/McStrand");
    sprite->SetRect({0, 0, 8, 24});
    sprite->SetScale(1.0f);
    return std::make_shared<Particle>(std::shared_ptr<const tarvel2d::ISpriteData>(sprite));
}

TEST(WindManagerTest, TheWaveLiesBetweenZeroAndTheStrengthOnItsSide) {
    struct Case {
        float strength, phase, offset, wind;
    };
    // Every case fits strength × (1 + sin(phase + offset)) / 2. Strength 0.5 with phase and offset
    // 0 gives 0.5 × 1 / 2 = 0.25, and strength -1 with phase + offset at a quarter turn gives -1,
    // so a negative strength gives a wave below zero.
    const Case cases[] = {
        {1.0f, 0.0f, 1.5707964f, 1.0f},   {1.0f, -1.5707964f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.25f},
        {-1.0f, 1.0f, 0.5707964f, -1.0f}, {0.0f, 0.3f, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        WindManager wind(0.03f);
        wind.SetStrength(c.strength);
        wind.SetPhase(c.phase);
        EXPECT_NEAR(wind.GetWind(c.offset), c.wind, 1e-6f) << c.strength << " " << c.phase << " " << c.offset;
    }
}

TEST(WindManagerTest, TheStrengthDriftsSlowlyWhileThePhaseRunsAtItsSpeed) {
    tarvel2d::Maths::Seed(3);
    for (float speed : {0.02f, 0.03f}) {
        WindManager wind(speed);
        EXPECT_GE(wind.Strength(), -1.0f);
        EXPECT_LT(wind.Strength(), 1.0f);
        EXPECT_GE(wind.Angle(), -1.0f);
        EXPECT_LT(wind.Angle(), 1.0f);
        EXPECT_EQ(wind.Phase(), 0.0f);
        for (int i = 1; i <= 100; ++i) {
            const float angle = wind.Angle();
            wind.Update(123.0f); // the frame time is not used
            EXPECT_GE(wind.Angle(), angle);
            EXPECT_LT(wind.Angle(), angle + 0.01f);
            // The strength is recomputed from the angle on each update, and the angle grows by
            // less than 0.01 per call. The phase adds the constructor's speed on each call and
            // ignores the frame time, so after 100 updates at speed 0.02 it is near 2.
            EXPECT_FLOAT_EQ(wind.Strength(), std::cos(wind.Angle()));
            EXPECT_NEAR(wind.Phase(), speed * static_cast<float>(i), 1e-4f);
        }
    }
}

TEST(WindDataTest, EachTuftDrawsItsOwnRangeAndPhase) {
    tarvel2d::Maths::Seed(5);
    for (int i = 0; i < 200; ++i) {
        // Each tuft draws its range from the given limit: MinAngle in [-limit, 0], MaxAngle in [0,
        // limit), Range as their difference, and a phase in [-0.7, 0.7).
        const WindData data(0.39269909f);
        EXPECT_GE(data.MinAngle, -0.39269909f);
        EXPECT_LT(data.MinAngle, 0.0f + 1e-7f);
        EXPECT_GE(data.MaxAngle, 0.0f);
        EXPECT_LT(data.MaxAngle, 0.39269909f);
        EXPECT_FLOAT_EQ(data.Range, data.MaxAngle - data.MinAngle);
        EXPECT_GE(data.Phase, -0.7f);
        EXPECT_LT(data.Phase, 0.7f);
    }
}

// A strand pointing straight up from the top of the circle with a still sway at 0.
RotatorGrass StillStrand(bool balloon) {
    RotatorGrass strand(StrandParticle(), balloon);
    strand.SetInitialAngle(3.1415927f / 2.0f);
    strand.Sway().SetSpeed(0.0f);
    strand.Sway().SetPhase(3.1415927f / 2.0f);
    return strand;
}

TEST(RotatorGrassTest, AStrandTenDegreesOffTurnsThreeOnABalloonAndATenthOverSevenOnARotator) {
    struct Case {
        bool balloon;
        float spin;
        float step;
    };
    // The expected steps are in degrees. A balloon passes the spin through up to 3, so 10 gives 3
    // and 0.2 stays 0.2. A rotator divides by 7 first, so 10 gives about 1.43, while 30 gives
    // about 4.29 and the case expects it held at 3.
    const Case cases[] = {
        {true, 10.0f, 3.0f},   {false, 10.0f, 10.0f / 7.0f},
        {true, -10.0f, -3.0f}, {false, -10.0f, -10.0f / 7.0f},
        {false, 30.0f, 3.0f},  {true, 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.balloon ? "balloon" : "rotator") << " spin " << c.spin);
        RotatorGrass strand = StillStrand(c.balloon);
        EXPECT_FLOAT_EQ(strand.BaseRotation(), 0.0f);
        EXPECT_NEAR(strand.StrandParticle()->Rotation(), 0.0f, 1e-6f);
        strand.UpdateAngle(1.0f / 60.0f, c.spin);
        EXPECT_NEAR(strand.StrandParticle()->Rotation() * kStrandTestDegrees, c.step, 1e-4f);
    }
}

TEST(RotatorGrassTest, ABendShowsAtOnceAndRelaxesByAFiftiethOfARadianPerUpdate) {
    RotatorGrass strand = StillStrand(false);
    strand.SetBend(0.3f);
    strand.UpdateAngle(1.0f / 60.0f, 0.0f);
    EXPECT_FLOAT_EQ(strand.ShownBend(), 0.3f);
    strand.SetBend(-0.4f); // larger the other way: at once
    strand.UpdateAngle(1.0f / 60.0f, 0.0f);
    EXPECT_FLOAT_EQ(strand.ShownBend(), -0.4f);
    strand.SetBend(0.0f);
    // Once the bend is set back to 0, the shown bend moves 0.05 toward it on each update, so -0.4
    // reaches 0 after eight updates and then stays there.
    const float expected[] = {-0.35f, -0.3f, -0.25f, -0.2f, -0.15f, -0.1f, -0.05f, 0.0f, 0.0f};
    for (float e : expected) {
        strand.UpdateAngle(1.0f / 60.0f, 0.0f);
        EXPECT_NEAR(strand.ShownBend(), e, 1e-5f);
    }
}

TEST(RotatorGrassTest, TheSwayRunsFifteenDegreesEitherWayThirtyTimesFasterOnABalloon) {
    tarvel2d::Maths::Seed(9);
    for (bool balloon : {true, false}) {
        RotatorGrass strand(StrandParticle(), balloon);
        const auto& sway = strand.Sway();
        EXPECT_FLOAT_EQ(sway.FirstValue(), -15.0f);
        EXPECT_FLOAT_EQ(sway.SecondValue(), 15.0f);
        EXPECT_GE(sway.Speed(), 0.005f);
        EXPECT_LT(sway.Speed(), 0.01f);
        EXPECT_GE(sway.Phase(), 0.0f);
        EXPECT_LT(sway.Phase(), 6.2831855f);
        const float phase = sway.Phase();
        strand.UpdateAngle(0.5f, 0.0f);
        // Over a 0.5 s update the sway phase moves by speed × 0.5 on a rotator and thirty times
        // that on a balloon.
        EXPECT_NEAR(sway.Phase() - phase, sway.Speed() * 0.5f * (balloon ? 30.0f : 1.0f), 1e-5f);
        EXPECT_TRUE(std::isfinite(strand.StrandParticle()->Rotation()));
    }
}

} // namespace
} // namespace lumbrix::test
