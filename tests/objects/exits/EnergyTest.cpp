// Energies: five parts circling the hidden body, collection by a live hero only and once, the
// parts' flight to the bonus receiver and their absorption, fading when the hero finishes first,
// and the restart before and after a collection.
#include "tests/objects/exits/ExitFixture.h"

#include "objects/exits/EnergyBodyClip.h"
#include "objects/exits/EnergyPart.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/ParticleSystem.h"

#include <cmath>

namespace lumbrix::test {
namespace {

float DistanceOf(tarvel2d::Vector2 a, tarvel2d::Vector2 b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// Tells whether the part is still among the level's updatables, comparing the pointer each part
// converts to as an IUpdatable.
bool IsUpdatable(LumbrixGame& level, const std::shared_ptr<EnergyPart>& part) {
    for (const auto& updatable : level.Updatables())
        if (updatable.get() == static_cast<tarvel2d::IUpdatable*>(part.get()))
            return true;
    return false;
}

// The hero rests on the floor at the left; the energy floats far from it.
ExitLevel EnergyLevel() {
    // The energy sits at (20, 8) physics units, which at 30 pixels per unit is the (600, 240)
    // pixel centre the tests measure from; the hero keeps its default spot at (4, 2.8).
    return ExitLevel().Hero().Energy("energy", 20, 8);
}

TEST_F(ExitTest, AnEnergyIsFivePartsFromTheBonusSystemCirclingItsHiddenBody) {
    Load(EnergyLevel());
    auto energy = Object<EnergyBodyClip>("energy");
    ASSERT_NE(energy, nullptr);
    EXPECT_FALSE(energy->Clip()->Visible());
    ASSERT_EQ(energy->Parts().size(), 5u);
    const tarvel2d::Vector2 centre{600.0f, 240.0f};
    // All five parts start on the body's centre, owned by the energy, fully opaque, not yet flying
    // and registered with the level's updatables.
    for (std::size_t i = 0; i < 5; ++i) {
        const std::shared_ptr<EnergyPart>& part = energy->Parts()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(part->GetParticle()->System(), Level().Particles().EnergySystem);
        EXPECT_EQ(part->GetParticle()->Parent(), Level().Particles().EnergySystem.get());
        EXPECT_EQ(part->Owner(), energy);
        EXPECT_GE(part->Life(), 1.0f);
        EXPECT_LT(part->Life(), 2.0f);
        EXPECT_EQ(part->Alpha(), 255.0f);
        EXPECT_FALSE(part->Flying());
        EXPECT_TRUE(IsUpdatable(Level(), part));
        EXPECT_LT(DistanceOf(part->GetParticle()->Position(), centre), 0.01f);
    }
    // 1.2566371 is a fifth of a full turn (2π/5), so part 3 starts three fifths of the way round,
    // spreading the five parts evenly.
    EXPECT_FLOAT_EQ(energy->Parts()[3]->Angle(), 3.0f * 1.2566371f);

    // They loop close about the body and keep their life while circling.
    const float life = energy->Parts()[0]->Life();
    float farthest = 0.0f;
    // 300 frames at the default 1/60 s make five seconds of circling; the widest swing of any part
    // must stay under 40 pixels.
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        for (const auto& part : energy->Parts())
            farthest = std::max(farthest, DistanceOf(part->GetParticle()->Position(), centre));
    }
    EXPECT_LT(farthest, 40.0f);
    // Exact equality: while a part circles, its life does not run down at all.
    EXPECT_EQ(energy->Parts()[0]->Life(), life);
}

TEST_F(ExitTest, ALiveHeroCollectsAnEnergyOnceCountingAStarAndSendingItsPartsFlying) {
    Load(EnergyLevel());
    auto energy = Object<EnergyBodyClip>("energy");
    auto hero = Hero();
    ASSERT_TRUE(energy && hero);
    Steps(70);
    int sent = 0;
    energy->CollectedEvent().AddListener([&sent] { ++sent; });

    // Not live: nothing.
    hero->SetSnotEnabled(false);
    energy->OnCollisionStartPoint(hero->Body(), nullptr);
    EXPECT_FALSE(energy->Collected());
    hero->SetSnotEnabled(true);
    energy->OnCollisionStartPoint(Level().Builder()->GroundBody(), nullptr);
    EXPECT_FALSE(energy->Collected());
    // Drops the events of the rejected touches so the counts below see only the collection.
    TakeEvents();

    // Two touches in a row: the listener and the star count must each move only once.
    energy->OnCollisionStartPoint(hero->Body(), nullptr);
    energy->OnCollisionStartPoint(hero->Body(), nullptr);
    EXPECT_TRUE(energy->Collected());
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(Level().Stars(), 1);
    for (const auto& part : energy->Parts()) {
        EXPECT_TRUE(part->Flying());
        // With no bonus receiver registered in this level, the parts take the hero as their owner.
        EXPECT_EQ(part->Owner(), hero);
        EXPECT_GE(part->Speed(), 150.0f);
        EXPECT_LT(part->Speed(), 250.0f);
        EXPECT_GE(part->TurnSpeed(), 0.05f);
        EXPECT_LT(part->TurnSpeed(), 0.1f);
    }
    // One frame lets the collection's events reach the fixture's list.
    Steps(1);
    const std::vector<std::string> seen = TakeEvents();
    EXPECT_EQ(Count(seen, "energy collected Stars 1"), 1);
    // Exactly one of the three bonus sounds plays, whichever is picked.
    EXPECT_EQ(Count(seen, "bonus5 0.5") + Count(seen, "bonus6 0.5") + Count(seen, "bonus7 0.5"), 1);
}

TEST_F(ExitTest, CollectedPartsFlyToARegisteredBonusReceiverAndAreAbsorbedThere) {
    // The "rose" circle is a TestReceiver, which registers itself as the bonus receiver when the
    // level builds it, so the parts fly to it instead of to the hero.
    Load(ExitLevel().Hero().Energy("energy", 20, 8).Circle("rose", 36, 14, 1, "TestReceiver"));
    auto energy = Object<EnergyBodyClip>("energy");
    auto receiver = Object<TestReceiver>("rose");
    auto hero = Hero();
    ASSERT_TRUE(energy && receiver && hero);
    Steps(70);
    energy->OnCollisionStartPoint(hero->Body(), nullptr);
    const std::vector<std::shared_ptr<EnergyPart>> parts = energy->Parts();
    for (const auto& part : parts)
        EXPECT_EQ(part->Owner(), receiver);

    // Near the receiver they fade with the distance.
    bool faded = false;
    // Up to 600 frames (ten seconds), stopping as soon as all five bonuses have arrived.
    for (int i = 0; i < 600 && receiver->Bonuses < 5; ++i) {
        Steps(1);
        for (const auto& part : parts) {
            const float d = DistanceOf(part->GetParticle()->Position(), receiver->BonusTarget());
            // Within 50 pixels of the target, a flying part's opacity is its distance over 50: at
            // 25 pixels it is 0.5, and at the target 0.
            if (part->Flying() && !part->ShouldRemove() && d < 50.0f) {
                EXPECT_NEAR(part->GetParticle()->OpacityFloat(), d / 50.0f, 1e-4f);
                faded = true;
            }
        }
    }
    EXPECT_TRUE(faded);
    EXPECT_EQ(receiver->Bonuses, 5);
    for (const auto& part : parts) {
        EXPECT_TRUE(part->ShouldRemove());
        EXPECT_FALSE(part->GetParticle()->Visible());
        EXPECT_FALSE(IsUpdatable(Level(), part));
        EXPECT_LE(part->Life(), 0.0f) << "absorbed only once its life is spent";
    }
}

TEST_F(ExitTest, PartsStillFlyingWhenTheHeroFinishesFadeFiveAlphaAFrameAndGiveNoBonus) {
    Load(ExitLevel().Hero().Energy("energy", 20, 8).Circle("rose", 36, 14, 1, "TestReceiver"));
    auto energy = Object<EnergyBodyClip>("energy");
    auto receiver = Object<TestReceiver>("rose");
    auto hero = Hero();
    ASSERT_TRUE(energy && receiver && hero);
    Steps(70);
    energy->OnCollisionStartPoint(hero->Body(), nullptr);
    const std::vector<std::shared_ptr<EnergyPart>> parts = energy->Parts();
    // Two frames of flight, then the hero's finish turns every flying part into a fading one.
    Steps(2);
    hero->FinishEvent().SendEvent();
    for (const auto& part : parts) {
        EXPECT_FALSE(part->Flying());
        EXPECT_TRUE(part->Fading());
    }
    Steps(1);
    // Fading takes 5 alpha a frame from 255, so one frame gives 250, and the opacity is alpha over
    // 255.
    EXPECT_EQ(parts[0]->Alpha(), 250.0f);
    EXPECT_NEAR(parts[0]->GetParticle()->OpacityFloat(), 250.0f / 255.0f, 1e-6f);
    // 50 more frames take off 5 × 50 = 250, leaving alpha at exactly 0, yet the part is not
    // removed until the next frame.
    Steps(50);
    EXPECT_EQ(parts[0]->Alpha(), 0.0f);
    EXPECT_FALSE(parts[0]->ShouldRemove());
    Steps(1);
    EXPECT_TRUE(parts[0]->ShouldRemove()) << "removed on the frame after reaching 0";
    EXPECT_EQ(receiver->Bonuses, 0);
    EXPECT_EQ(hero->FinishEvent().ListenerCount(), 0) << "a finish is heard once";
}

TEST_F(ExitTest, ARestartKeepsAnUncollectedEnergysPartsAndMakesFiveNewOnesAfterACollection) {
    Load(EnergyLevel());
    auto energy = Object<EnergyBodyClip>("energy");
    auto hero = Hero();
    ASSERT_TRUE(energy && hero);
    Steps(70);
    const std::vector<std::shared_ptr<EnergyPart>> first = energy->Parts();
    // Restarting an uncollected energy keeps the same part pointers.
    energy->Restart();
    EXPECT_EQ(energy->Parts(), first);

    energy->OnCollisionStartPoint(hero->Body(), nullptr);
    // After a collection and two frames of flight, a restart builds five new circling parts, while
    // the old parts stay in flight and stay updatable.
    Steps(2);
    energy->Restart();
    EXPECT_FALSE(energy->Collected());
    ASSERT_EQ(energy->Parts().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NE(energy->Parts()[i], first[i]);
        EXPECT_FALSE(energy->Parts()[i]->Flying());
        EXPECT_EQ(energy->Parts()[i]->Owner(), energy);
        EXPECT_TRUE(first[i]->Flying()) << "parts in flight finish on their own";
        EXPECT_TRUE(IsUpdatable(Level(), first[i]));
    }
    // The energy's restart leaves the level's star count alone, so a second collection raises it
    // to 2.
    EXPECT_EQ(Level().Stars(), 1) << "the level's star count is the level's to reset";

    // Collected again after the restart.
    energy->OnCollisionStartPoint(hero->Body(), nullptr);
    EXPECT_TRUE(energy->Collected());
    EXPECT_EQ(Level().Stars(), 2);
}

} // namespace
} // namespace lumbrix::test
