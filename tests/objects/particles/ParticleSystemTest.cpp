/*
 * These tests drive ParticleSystem and GravityParticleSystem and check how the live list, the pool
 * of hidden particles and the node's children relate after emitting, hiding, showing, removing,
 * pausing and updating. They also check how updates move, spin, pool and restart particles, and
 * how creation places particles and draws their settings. Many tests seed the shared Maths random
 * source, replay the same draws on a copy of Settings, then seed it again so the system makes
 * identical draws and its results can be compared exactly. ExpectConsistent from the fixture is
 * the common invariant check after each change.
 */
#include "ParticleFixture.h"

#include "objects/particles/GravityParticleSystem.h"

#include "engine/util/Exceptions.h"

#include <cmath>
#include <functional>
#include <random>

using namespace lumbrix;
using namespace particles_test;
using tarvel2d::Maths;

namespace {

// Hides the chosen particles during its particle update, as an effect does when one is done.
class HidingSystem : public GravityParticleSystem {
public:
    using GravityParticleSystem::GravityParticleSystem;
    // Particles to hide inside the next update; a test clears it after one update so later updates
    // leave them alone.
    std::set<const Particle*> HideNext;

protected:
    // The base gravity step runs first, and the hiding comes after it, so the system finds the
    // particle turned invisible during its own update pass, as the pooling test expects.
    void UpdateParticleTime(Particle& particle, float dt) override {
        GravityParticleSystem::UpdateParticleTime(particle, dt);
        if (HideNext.count(&particle) != 0)
            particle.SetVisible(false);
    }
};

// Compares raw pointers with a linear scan, so ownership is untouched and an expired or foreign
// particle simply reports false.
bool Holds(const ParticleSystem::ParticleList& list, const Particle* particle) {
    for (const auto& p : list)
        if (p.get() == particle)
            return true;
    return false;
}

} // namespace

// Each system starts with four particles; Maths is seeded to 77 and a separate mt19937 seeded to 5
// picks the operations, so each run repeats exactly.
TEST(ParticleSystemOperations, RandomSequencesKeepLiveAndPooledApartAndChildrenEqualToLive) {
    using Maker = std::function<std::shared_ptr<ParticleSystem>()>;
    const std::vector<std::pair<const char*, Maker>> systems{
        {"plain over a clip", [] { return ParticleSystem::Make<ParticleSystem>(MakeClip(3), 4); }},
        {"gravity over a sprite",
         [] { return ParticleSystem::Make<GravityParticleSystem>(MakeSprite(), 4); }},
    };
    for (const auto& [name, make] : systems) {
        SCOPED_TRACE(name);
        Maths::Seed(77);
        std::shared_ptr<ParticleSystem> system = make();
        std::mt19937 pick(5);
        // Picks by modulo, so callers must check the list is non-empty first; an empty list would
        // divide by zero.
        auto any = [&](const ParticleSystem::ParticleList& list) { return list[pick() % list.size()]; };
        std::vector<std::shared_ptr<Particle>> removed;
        // Stops at the first failure so one broken invariant does not repeat across 800 steps;
        // HasFailure covers the whole test, so an earlier failure also skips the second system's
        // loop.
        for (int step = 0; step < 800 && !testing::Test::HasFailure(); ++step) {
            const auto& live = system->LiveParticles();
            const auto& pooled = system->HiddenParticles();
            bool updated = false;
            // Twelve outcomes: 1–2 and 3–4 each share one operation, and 9, 10 and 11 all fall to
            // the update, so updates come up a quarter of the time.
            switch (pick() % 12) {
            case 0:
                system->AddParticle();
                break;
            case 1:
            case 2:
                system->AddOrGetInvisible();
                break;
            case 3:
            case 4:
                if (!live.empty())
                    any(live)->SetVisible(false);
                break;
            case 5:
                // One time in four this hides everything; otherwise it shows everything.
                if (pick() % 4 == 0)
                    system->HideAllParticles();
                else
                    system->ShowAllParticles();
                break;
            // Removed particles are included on purpose; the checks below require that
            // SetParticleVisible never brings one of them back.
            case 6: {
                // Any particle, ours or removed, pooled or live, visible or not.
                ParticleSystem::ParticleList all = live;
                all.insert(all.end(), pooled.begin(), pooled.end());
                all.insert(all.end(), removed.begin(), removed.end());
                if (!all.empty())
                    system->SetParticleVisible(any(all));
                break;
            }
            // Removes through the particle's own RemoveFromParent, which for a pooled orphan has
            // no parent to leave, or through the system; the vector keeps each removed particle
            // alive so its pointer stays valid for later checks and for case 6.
            case 7: {
                ParticleSystem::ParticleList ours = live;
                ours.insert(ours.end(), pooled.begin(), pooled.end());
                if (ours.empty())
                    break;
                std::shared_ptr<Particle> p = any(ours);
                if (pick() % 2 == 0)
                    p->RemoveFromParent();
                else
                    system->RemoveParticle(*p);
                removed.push_back(p);
                break;
            }
            case 8:
                system->SetPaused(!system->Paused());
                break;
            default:
                system->Update(1.0f / 60.0f);
                // A paused update is expected to change nothing, so only an unpaused one counts
                // for the visibility check below.
                updated = !system->Paused();
                break;
            }
            ExpectConsistent(*system);
            // Removal is meant to be permanent: a removed particle must be in neither list and
            // must have no parent.
            for (const auto& p : removed) {
                EXPECT_FALSE(Holds(live, p.get()) || Holds(pooled, p.get()))
                    << "a removed particle came back";
                EXPECT_EQ(p->Parent(), nullptr);
            }
            // An unpaused update is expected to move every hidden live particle to the pool, so
            // any live one still hidden is an error.
            if (updated) {
                for (const auto& p : live)
                    EXPECT_TRUE(p->Visible()) << "a hidden particle stayed live through an update";
            }
        }
        // Guards against a run that ended with an empty system or never reached the removal case.
        EXPECT_GT(system->LiveParticles().size() + system->HiddenParticles().size(), 0u);
        EXPECT_FALSE(removed.empty());
    }
}

TEST(ParticleSystemPool, ParticlesHiddenInAnUpdateAreReusedLastInFirstOutAndStartAfresh) {
    Maths::Seed(3);
    auto system = ParticleSystem::Make<HidingSystem>(MakeSprite(), 3);
    system->Settings.PositionX = {50.0f, 10.0f};
    system->Settings.PositionY = {-30.0f, 10.0f};
    system->Settings.Scale = {2.0f, 0.5f};
    system->Settings.Speed = {20.0f, 5.0f};
    // Particles of a gravity system are GravityParticle, so the cast gives access to Velocity.
    auto a = std::static_pointer_cast<GravityParticle>(system->LiveParticles()[0]);
    auto b = std::static_pointer_cast<GravityParticle>(system->LiveParticles()[2]);
    system->HideNext = {a.get(), b.get()};
    system->Update(1.0f / 30.0f);
    system->HideNext.clear();
    ASSERT_EQ(system->HiddenParticles().size(), 2u);
    // The pool keeps the order in which particles were hidden: a, then b.
    EXPECT_EQ(system->HiddenParticles()[0], a);
    EXPECT_EQ(system->HiddenParticles()[1], b);
    EXPECT_EQ(system->LiveParticles().size(), 1u);
    ExpectConsistent(*system);

    // Stale values that a fresh start must replace.
    for (const auto& p : {a, b}) {
        // Stale values set here show whether reuse reinitialises a particle from Settings or keeps
        // old state.
        p->SetPosition({-999.0f, -999.0f});
        p->SetScale(9.0f);
        p->Velocity = {1000.0f, 1000.0f};
    }
    // Last in, first out: b went into the pool last, so it comes out first.
    EXPECT_EQ(system->AddOrGetInvisible(), b);
    EXPECT_EQ(system->AddOrGetInvisible(), a);
    for (const auto& p : {a, b}) {
        EXPECT_TRUE(p->Visible());
        EXPECT_EQ(p->Parent(), system.get());
        // The bounds the test allows around PositionX {50, 10}, Scale {2, 0.5} and Speed {20, 5};
        // the stale -999, 9 and 1000 all lie outside them.
        EXPECT_GE(p->X(), 40.0f);
        EXPECT_LT(p->X(), 60.0f);
        EXPECT_GE(p->ScaleX(), 1.5f);
        EXPECT_LT(p->ScaleX(), 2.5f);
        EXPECT_LT(p->Velocity.Length(), 25.0f);
    }
    // The pool is now empty, so this makes a new particle: 1 live plus 2 reused plus 1 new gives
    // 4.
    std::shared_ptr<Particle> fresh = system->AddOrGetInvisible();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    EXPECT_EQ(system->LiveParticles().size(), 4u);
    ExpectConsistent(*system);
}

TEST(ParticleSystemPool, HiddenParticlesStayLiveUntilAnUpdateRunsAndPausingFreezesEverything) {
    Maths::Seed(4);
    auto system = ParticleSystem::Make<GravityParticleSystem>(MakeSprite(), 2);
    system->Settings.Speed = {30.0f, 0.0f};
    for (const auto& p : system->LiveParticles())
        static_cast<GravityParticle&>(*p).Velocity = {30.0f, 0.0f};
    system->SetPaused(true);
    for (int i = 0; i < 5; ++i)
        system->Update(1.0f / 30.0f);
    for (const auto& p : system->LiveParticles())
        EXPECT_EQ(p->Position(), Vector2(0.0f, 0.0f));

    system->HideAllParticles();
    // While paused, the update leaves the hidden particles in the live list instead of pooling
    // them.
    system->Update(1.0f / 30.0f);
    EXPECT_EQ(system->LiveParticles().size(), 2u);
    EXPECT_TRUE(system->HiddenParticles().empty());
    // The pool is still empty, so emitting makes a new particle.
    std::shared_ptr<Particle> fresh = system->AddOrGetInvisible();
    EXPECT_EQ(system->LiveParticles().size(), 3u);
    ExpectConsistent(*system);

    system->SetPaused(false);
    // Once unpaused, one update pools both hidden particles, leaving only the fresh one live.
    system->Update(1.0f / 30.0f);
    EXPECT_EQ(system->HiddenParticles().size(), 2u);
    ASSERT_EQ(system->LiveParticles().size(), 1u);
    EXPECT_EQ(system->LiveParticles()[0], fresh);
    ExpectConsistent(*system);
}

TEST(GravityParticleSystemUpdate, SpinsOncePerUpdateAndMovesWithTheVelocityAfterGravity) {
    for (float hz : {30.0f, 60.0f}) {
        SCOPED_TRACE(hz);
        const float dt = 1.0f / hz;
        // Starts empty so the one added particle is the only one updated.
        auto system = ParticleSystem::Make<GravityParticleSystem>(MakeSprite(), 0);
        system->Settings.Spin = {10.0f, 0.0f};
        system->Settings.Gravity = {0.0f, -100.0f};
        auto p = std::static_pointer_cast<GravityParticle>(system->AddParticle());
        system->Update(dt);
        // The position moves with the velocity that gravity has already changed.
        EXPECT_FLOAT_EQ(p->Velocity.Y, -100.0f * dt);
        // Velocity first, then position: at 30 Hz v = -100/30 ≈ -3.333 and y = -3.333/30 ≈
        // -0.1111, not zero as it would be if position moved first.
        EXPECT_FLOAT_EQ(p->Y(), -100.0f * dt * dt);
        for (int i = 1; i < 9; ++i)
            system->Update(dt);
        // Spin is applied once per update regardless of dt: 9 updates × 10° = 90° = π/2 radians at
        // both rates.
        EXPECT_NEAR(p->Rotation(), 3.14159274f / 2.0f, 1e-5f);
    }
}

TEST(GravityParticleSystemUpdate, AParticleLeavingTheBoundsStartsAgainInPlaceButOneOnABoundStays) {
    struct Case {
        const char* Name;
        float Angle;
        Vector2 OnBound;
    };
    // Right, up, left and down from (100, 50), in steps of 10 px, with the bounds 10 px away.
    for (const Case& c : {Case{"right", 0.0f, {110.0f, 50.0f}}, Case{"up", 90.0f, {100.0f, 60.0f}},
                          Case{"left", 180.0f, {90.0f, 50.0f}}, Case{"down", 270.0f, {100.0f, 40.0f}}}) {
        SCOPED_TRACE(c.Name);
        Maths::Seed(9);
        // With no count given the system starts empty, which the later check for exactly one live
        // particle depends on.
        auto system = ParticleSystem::Make<GravityParticleSystem>(MakeClip(3));
        GravityParticleSettings& s = system->Settings;
        s.PositionX = {100.0f, 0.0f};
        s.PositionY = {50.0f, 0.0f};
        s.Speed = {40.0f, 0.0f};
        s.Angle = {c.Angle, 0.0f};
        s.Alpha = {200.0f, 50.0f};
        s.Spin = {0.0f, 10.0f};
        s.Scale = {1.0f, 0.5f};
        s.MinBounds = {90.0f, 40.0f};
        s.MaxBounds = {110.0f, 60.0f};
        auto p = std::static_pointer_cast<GravityParticle>(system->AddParticle());
        const int frame = p->Frame();
        // Rounding clears the tiny sine and cosine errors, such as for 90°, so a 0.25 s step at
        // speed 40 moves exactly 10 px and lands on the bound.
        p->Velocity = {std::round(p->Velocity.X), std::round(p->Velocity.Y)};
        system->Update(0.25f);
        // The first step lands exactly on a bound, for example x = 100 + 10 = 110 going right, and
        // the particle is not restarted.
        EXPECT_EQ(p->Position(), c.OnBound) << "on the bound it stays where it is";

        // The draws are replayed in the order the restart is expected to make them: speed, angle,
        // alpha, spin, scale.
        Maths::Seed(21);
        GravityParticleSettings replay = s;
        replay.Speed.Draw();
        replay.Angle.Draw();
        float alpha = std::trunc(replay.Alpha.Draw());
        float spin = replay.Spin.Draw();
        float scale = replay.Scale.Draw();
        Maths::Seed(21);
        // The second 10 px step goes past the bound, so the particle restarts at (100, 50) with
        // the same frame and freshly drawn values.
        system->Update(0.25f);
        ASSERT_EQ(system->LiveParticles().size(), 1u);
        EXPECT_EQ(system->LiveParticles()[0], p);
        EXPECT_EQ(p->Frame(), frame);
        EXPECT_EQ(p->Position(), Vector2(100.0f, 50.0f));
        // Alpha is truncated to a whole number and divided by 255 to give the opacity.
        EXPECT_FLOAT_EQ(p->OpacityFloat(), alpha / 255.0f);
        EXPECT_FLOAT_EQ(p->Spin, spin);
        EXPECT_FLOAT_EQ(p->ScaleX(), scale);
        EXPECT_NEAR(p->Velocity.Length(), 40.0f, 1e-4f);
    }
}

TEST(GravityParticleSystemCreation, StartPositionsFillUpToTheCountAndAddParticlesStartsAtTheOrigin) {
    Maths::Seed(11);
    auto system = ParticleSystem::Make<GravityParticleSystem>(MakeClip(3));
    system->Settings.PositionX = {200.0f, 30.0f};
    system->Settings.PositionY = {-100.0f, 30.0f};
    // AddParticles ignores the position settings; every particle sits at the origin.
    system->AddParticles(10);
    for (const auto& p : system->LiveParticles())
        EXPECT_EQ(p->Position(), Vector2(0.0f, 0.0f));

    // A new particle is placed by the first position draws, before its own initialisation draws.
    Maths::Seed(12);
    GravityParticleSettings replay = system->Settings;
    std::vector<Vector2> expected;
    // Each new particle makes two position draws and then the eight further draws listed below, so
    // the replay skips those to stay in step.
    for (int i = 0; i < 4; ++i) {
        float x = replay.PositionX.Draw();
        float y = replay.PositionY.Draw();
        expected.push_back({x, y});
        for (int draw = 0; draw < 8; ++draw) // the frame, then speed, angle, alpha, spin, scale, x, y
            Maths::NextDouble();
    }
    Maths::Seed(12);
    // Fills up to a total of 14, so with 10 already live it adds 4.
    system->CreateOnStartPosition(14);
    ASSERT_EQ(system->LiveParticles().size(), 14u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(system->LiveParticles()[10 + static_cast<std::size_t>(i)]->Position(),
                  expected[static_cast<std::size_t>(i)]);
    // Already at 14, so nothing is added.
    system->CreateOnStartPosition(14);
    EXPECT_EQ(system->LiveParticles().size(), 14u);

    system->Settings.MinBounds = {0.0f, 0.0f};
    system->Settings.MaxBounds = {300.0f, 200.0f};
    // Fills from 14 up to 30, placing each new particle within [min, max) on both axes.
    system->CreateBetweenBounds(30);
    ASSERT_EQ(system->LiveParticles().size(), 30u);
    for (std::size_t i = 14; i < 30; ++i) {
        Vector2 at = system->LiveParticles()[i]->Position();
        EXPECT_TRUE(at.X >= 0.0f && at.X < 300.0f && at.Y >= 0.0f && at.Y < 200.0f) << at;
    }
}

TEST(GravityParticleSystemCreation, AlphaIsAWholeNumberOf255thsClampedToOpaque) {
    const std::vector<std::pair<float, float>> cases{
        {127.5f, 127.0f / 255.0f}, {254.9f, 254.0f / 255.0f}, {300.0f, 1.0f}, {-5.0f, 0.0f}, {0.9f, 0.0f}};
    for (const auto& [alpha, opacity] : cases) {
        SCOPED_TRACE(alpha);
        auto system = ParticleSystem::Make<GravityParticleSystem>(MakeSprite(), 0);
        system->Settings.Alpha = {alpha, 0.0f};
        EXPECT_EQ(system->AddParticle()->OpacityFloat(), opacity);
    }
}

TEST(ParticleSystemErrors, AFrameOutsideTheClipOrAClipWithoutFramesAddsNothing) {
    // Records both list sizes, runs the action, requires an out-of-range error naming "frame", and
    // then checks that neither list changed.
    auto expectFrameError = [](ParticleSystem& system, const std::function<void()>& action) {
        const std::size_t live = system.LiveParticles().size(), pooled = system.HiddenParticles().size();
        try {
            action();
            // ADD_FAILURE lets the lambda go on to the size checks even when no error is thrown.
            ADD_FAILURE() << "no error";
        } catch (const tarvel2d::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "frame");
        }
        EXPECT_EQ(system.LiveParticles().size(), live);
        EXPECT_EQ(system.HiddenParticles().size(), pooled);
        ExpectConsistent(system);
    };
    auto three = ParticleSystem::Make<GravityParticleSystem>(MakeClip(3));
    // A three-frame clip accepts frames 0 to 2 only, so 3 and -1 fail while 2 succeeds.
    expectFrameError(*three, [&] { three->AddParticleWithFrame(3); });
    expectFrameError(*three, [&] { three->AddParticleWithFrame(-1); });
    EXPECT_EQ(three->AddParticleWithFrame(2)->Frame(), 2);

    auto none = ParticleSystem::Make<GravityParticleSystem>(MakeClip(0));
    // Valid bounds make sure CreateBetweenBounds fails only because the clip has no frames.
    none->Settings.MinBounds = {0.0f, 0.0f};
    none->Settings.MaxBounds = {10.0f, 10.0f};
    expectFrameError(*none, [&] { none->AddParticleWithFrame(0); });
    expectFrameError(*none, [&] { none->AddParticle(); });
    expectFrameError(*none, [&] { none->AddParticles(2); });
    expectFrameError(*none, [&] { none->AddOrGetInvisible(); });
    expectFrameError(*none, [&] { none->CreateOnStartPosition(1); });
    expectFrameError(*none, [&] { none->CreateBetweenBounds(1); });
    // Asking for starting particles from a frameless clip fails while the system is being made.
    EXPECT_THROW(ParticleSystem::Make<ParticleSystem>(MakeClip(0), 2), tarvel2d::ArgumentOutOfRangeException);
}

TEST(ParticleSystemCreation, PlainParticlesTakeTheSystemBlendModeGravityParticlesKeepTheDefault) {
    const tarvel2d::SpriteBatchProperties additive{tarvel2d::BlendMode::Additive,
                                                   tarvel2d::SamplerMode::LinearClamp};
    auto plain = ParticleSystem::Make<ParticleSystem>(MakeSprite());
    auto gravity = ParticleSystem::Make<GravityParticleSystem>(MakeSprite(), 0);
    plain->SetSpriteBatchProperties(additive);
    gravity->SetSpriteBatchProperties(additive);
    EXPECT_EQ(plain->AddParticle()->SpriteBatchProperties().BlendMode, tarvel2d::BlendMode::Additive);
    // Gravity particles keep AlphaBlend even though the system is set to additive.
    EXPECT_EQ(gravity->AddParticle()->SpriteBatchProperties().BlendMode, tarvel2d::BlendMode::AlphaBlend);
}

TEST(ParticleSystemCreation, EveryParticleHangsAtTheSystemAnchorPointWhateverItsFrame) {
    // The system's own image at frame k hangs its untrimmed source at the anchor; a particle showing
    // frame k must put that frame's rectangle in the same place.
    auto clip = MakeClip(3);
    auto system = ParticleSystem::Make<ParticleSystem>(clip);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        std::shared_ptr<Particle> p = system->AddParticleWithFrame(frame);
        const tarvel2d::FrameData& data = clip->Frames()[static_cast<std::size_t>(frame)];
        EXPECT_EQ(p->GetTileRectangle(), data.Rect);
        // For frame 1: (0.5, 0.25) + (-0.1, -0.05) = (0.4, 0.2), times (40, 20) gives (16, 4),
        // times scale 2 gives (32, 8).
        Vector2 hang = (clip->Anchor() + data.Offset) * clip->Size() * clip->Scale();
        EXPECT_NEAR(p->GetCurrentAnchor().X, hang.X, 1e-4f);
        EXPECT_NEAR(p->GetCurrentAnchor().Y, hang.Y, 1e-4f);
    }
    // A sprite has no frames, so the particle takes the sprite's rectangle and the system's own
    // anchor.
    auto sprite = MakeSprite();
    auto single = ParticleSystem::Make<ParticleSystem>(sprite);
    std::shared_ptr<Particle> p = single->AddParticle();
    EXPECT_EQ(p->GetTileRectangle(), sprite->Rect());
    EXPECT_EQ(p->GetCurrentAnchor(), single->GetCurrentAnchor());
}

TEST(ParticleSystemRemoval, AParticleTakenOutOfItsParentLeavesTheSystemForGood) {
    auto system = ParticleSystem::Make<ParticleSystem>(MakeClip(2), 3);
    // Shown again through the pool's own slot, which the call erases.
    system->LiveParticles()[2]->SetVisible(false);
    system->Update(1.0f / 30.0f);
    // Passes a reference to the pool's own element, which the call erases; the particle must still
    // end up live.
    system->SetParticleVisible(system->HiddenParticles().back());
    EXPECT_EQ(system->LiveParticles().size(), 3u);
    ExpectConsistent(*system);

    // Weak pointers show whether the system releases its references once a particle is removed.
    std::weak_ptr<Particle> live = system->LiveParticles()[0];
    std::weak_ptr<Particle> pooled = system->LiveParticles()[1];
    pooled.lock()->SetVisible(false);
    system->Update(1.0f / 30.0f);
    ASSERT_EQ(system->HiddenParticles().size(), 1u);

    // Called through the system's own lists: nothing else holds either particle.
    system->LiveParticles()[0]->RemoveFromParent();
    // A pooled particle has no parent, yet RemoveFromParent still takes it out of the pool.
    system->HiddenParticles()[0]->RemoveFromParent();
    EXPECT_TRUE(live.expired());
    EXPECT_TRUE(pooled.expired());
    EXPECT_EQ(system->LiveParticles().size(), 1u);
    EXPECT_TRUE(system->HiddenParticles().empty());
    ExpectConsistent(*system);
    // With the pool empty, this makes a new particle.
    EXPECT_NE(system->AddOrGetInvisible(), nullptr);
    EXPECT_EQ(system->LiveParticles().size(), 2u);
}
