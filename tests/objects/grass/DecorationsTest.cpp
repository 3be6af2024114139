// Butterflies fluttering about home, and the turning and bobbing scene sprites.

#include "objects/grass/ButterFly.h"
#include "objects/grass/MovingRotatingSprite.h"
#include "objects/grass/RotatingSprite.h"
#include "objects/particles/Particle.h"

#include "engine/content/SpriteData.h"
#include "engine/util/Maths.h"
#include "tests/support/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

// Each call builds a new 16 x 16 region of a 64 x 64 fake texture at scale 1, so no test shares
// sprite data with another.
std::shared_ptr<tarvel2d::SpriteData> DecorationSprite() {
    auto sprite = std::make_shared<tarvel2d::SpriteData>();
    sprite->SetTexture(std::make_shared<FakeTexture>("atlas", 64, 64));
    sprite->SetName("test/McDecoration");
    sprite->SetRect({0, 0, 16, 16});
    sprite->SetScale(1.0f);
    return sprite;
}

// Wraps a fresh decoration sprite in a particle placed at p; the butterfly tests read the
// particle's scale and position to see what the fly did.
std::shared_ptr<Particle> ParticleAt(Vector2 p) {
    auto particle =
        std::make_shared<Particle>(std::shared_ptr<const tarvel2d::ISpriteData>(DecorationSprite()));
    particle->SetPosition(p);
    return particle;
}

// Seeding fixes the random stream so the run repeats. With a step of 0.05 per update, the angle
// after update i+1 is 0.05(i+1); 400 updates reach 20 radians, more than three turns, so the
// target's X sweeps from home (100) out to home + 10 (110) and back. Y never leaves home by more
// than the 3.5-pixel bob.
TEST(ButterFlyTest, AngleStepWandersUpToTenPixelsRightOfHome) {
    tarvel2d::Maths::Seed(7);
    auto particle = ParticleAt({100, 50});
    ButterFly fly(particle, 0.4f);
    EXPECT_EQ(fly.Home(), Vector2(100, 50));
    EXPECT_FLOAT_EQ(particle->ScaleX(), 0.4f);
    fly.SetAngleStep(0.05f);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 400; ++i) {
        fly.Update(1.0f / 30.0f);
        EXPECT_NEAR(fly.Angle(), 0.05f * static_cast<float>(i + 1), 1e-3f);
        minX = std::min(minX, fly.Target().X);
        maxX = std::max(maxX, fly.Target().X);
        EXPECT_LE(std::abs(fly.Target().Y - 50.0f), 3.5f + 1e-4f);
    }
    EXPECT_NEAR(minX, 100.0f, 0.05f);
    EXPECT_NEAR(maxX, 110.0f, 0.05f);
}

// With no angle step, the target's X stays at home + 5 (10 + 5 = 15). Y is home + 3.5·sin(phase),
// using the phase read before the update, and each update moves the phase on by PhaseStep.
TEST(ButterFlyTest, WithoutAngleStepTheTargetStaysFivePixelsRightAndOnlyBobs) {
    tarvel2d::Maths::Seed(11);
    auto particle = ParticleAt({10, 20});
    ButterFly fly(particle, 1.0f);
    fly.SetAngleStep(0.0f);
    for (int i = 0; i < 400; ++i) {
        const float phase = fly.Phase();
        fly.Update(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(fly.Target().X, 15.0f);
        EXPECT_NEAR(fly.Target().Y, 20.0f + 3.5f * std::sin(phase), 1e-4f);
        EXPECT_NEAR(fly.Phase(), phase + fly.PhaseStep(), 1e-5f);
        EXPECT_TRUE(std::isfinite(particle->X()) && std::isfinite(particle->Y()));
    }
    // It has reached the column five pixels right of home.
    EXPECT_NEAR(particle->X(), 15.0f, 1e-3f);
}

// Speed is in degrees per second, while Rotation is in radians. -57.295776 °/s × 0.5 s = -28.65°,
// which is -0.5 rad, so -60 becomes -60.5. Then 90 °/s × 1 s adds π/2.
TEST(RotatingSpriteTest, TurnsByItsSpeedInDegreesPerSecond) {
    RotatingSprite sprite(DecorationSprite());
    sprite.SetRotationSpeed(-57.295776f);
    sprite.SetRotation(-60.0f);
    sprite.Update(0.5f);
    EXPECT_NEAR(sprite.Rotation(), -60.5f, 1e-4f);
    sprite.SetRotationSpeed(90.0f);
    sprite.Update(1.0f);
    EXPECT_NEAR(sprite.Rotation(), -60.5f + 1.5707964f, 1e-4f);
}

// With 4 as the first Initialize argument, the sprite swings 4 pixels either side of its base: -96
// at phase 0, -88 a second later and -96 again after two seconds, since the mover turns at π per
// second. Y stays at 8. Over those 2 s, the -200 °/s turn gives -400° in radians.
TEST(MovingRotatingSpriteTest, BobsSidewaysAboutItsBasePointEveryTwoSecondsWhileTurning) {
    MovingRotatingSprite sprite(DecorationSprite());
    sprite.SetPosition({-92, 8});
    sprite.SetRotationSpeed(-200.0f);
    sprite.Initialize(4.0f, 0.0f);
    EXPECT_EQ(sprite.BasePosition(), Vector2(-92, 8));
    EXPECT_FLOAT_EQ(sprite.Mover().Speed(), 3.1415927f);
    sprite.Update(0.0f);
    EXPECT_NEAR(sprite.X(), -96.0f, 1e-4f); // phase 0: the first end
    sprite.Update(1.0f);
    EXPECT_NEAR(sprite.X(), -88.0f, 1e-4f);
    EXPECT_FLOAT_EQ(sprite.Y(), 8.0f);
    EXPECT_EQ(sprite.BasePosition(), Vector2(-92, 8));
    sprite.Update(1.0f);
    EXPECT_NEAR(sprite.X(), -96.0f, 1e-4f);
    EXPECT_NEAR(sprite.Rotation(), -400.0f * 3.1415927f / 180.0f, 1e-3f);
    // A new position moves the base point too.
    sprite.SetPosition({0, 0});
    EXPECT_EQ(sprite.BasePosition(), Vector2(0, 0));
}

} // namespace
} // namespace lumbrix::test
