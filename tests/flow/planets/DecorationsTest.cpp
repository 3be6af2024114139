// The planet decorations on their own, inside the running menu: satellites, energy sparks,
// butterflies, lianas, springs, rope creatures and eyes, stepped with a fixed time step.

#include "engine/scene/Sprite.h"
#include "engine/util/Log.h"
#include "flow/menu/planets/BouncingSprite.h"
#include "flow/menu/planets/PlanetArt.h"
#include "flow/menu/planets/PlanetEnergy.h"
#include "flow/menu/planets/PlanetEye.h"
#include "flow/menu/planets/PlanetLiana.h"
#include "flow/menu/planets/PlanetSatellite.h"
#include "flow/menu/planets/PlanetSnot.h"
#include "flow/menu/planets/PlanetSnotContainer.h"
#include "flow/menu/planets/PlanetSnotEye.h"
#include "flow/menu/planets/PlanetSurround.h"
#include "objects/ropes/LongNeckSprite.h"
#include "objects/grass/ButterFly.h"
#include "objects/particles/Particle.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/particles/Satellite.h"
#include "objects/scenery/plants/LianaSprite.h"
#include "tests/flow/planets/PlanetsFixture.h"

#include <cmath>
#include <numbers>
#include <set>

namespace lumbrix::test::planets {

namespace {

// Pi as a float. The phase, angle and rotation sums below then stay in float, like the values they
// are compared with through EXPECT_FLOAT_EQ and EXPECT_NEAR.
constexpr float PlanetsPi = std::numbers::pi_v<float>;

// Each case gets a fresh particle system on the energy-ball art. Particles a previous PlanetEnergy
// added therefore never count toward this case's expected five live particles.
std::shared_ptr<ParticleSystem> EnergySystem() {
    return ParticleSystem::Make<ParticleSystem>(PlanetArt::SpriteData("common/McEnergyBall"));
}

// True when no vertex position has a NaN or infinite coordinate. An empty list also counts as
// finite, so callers that need vertices check VerticesCreated or the pair count as well.
bool AllFinite(const std::vector<tarvel2d::Vertex>& vertices) {
    for (const tarvel2d::Vertex& v : vertices) {
        if (!std::isfinite(v.Position.X) || !std::isfinite(v.Position.Y))
            return false;
    }
    return true;
}

} // namespace

TEST_F(PlanetsTest, TheSatelliteBrightensAsItGrowsAndCrossesInFrontAtThreeQuarters) {
    OpenAll();
    auto parent = std::make_shared<tarvel2d::Node>();
    auto satellite = std::make_shared<PlanetSatellite>();
    // The satellite is given a plain parent at layer 0. The test then reads only the satellite's
    // own Layer, which it switches between -1 and 1 as it swings.
    parent->AddChild(satellite, 0);
    std::set<int> layers;
    // A whole swing in steps of about a twentieth.
    const float step = 2.0f * PlanetsPi / satellite->Swing().Speed() / 40.0f;
    // 2π divided by the swing speed is one period of the swing, and dividing that by 40 makes
    // these 40 updates cover exactly one period.
    for (int i = 0; i < 40; ++i) {
        satellite->Update(step);
        const tarvel2d::Sprite& sprite = *satellite->SatelliteSprite();
        // One value s drives the size and the brightness together: X scale, Y scale and opacity
        // must all equal s, kept within [0.5, 1].
        const float s = sprite.ScaleVec().X;
        SCOPED_TRACE(s);
        EXPECT_GE(s, 0.5f);
        EXPECT_LE(s, 1.0f);
        EXPECT_FLOAT_EQ(sprite.ScaleVec().Y, s);
        EXPECT_FLOAT_EQ(sprite.OpacityFloat(), s);
        // The sprite's X is the swing's current value itself, bounded to ±150, so the swing is
        // measured in the parent's units.
        EXPECT_FLOAT_EQ(sprite.Position().X, satellite->Swing().Value());
        EXPECT_GE(sprite.Position().X, -150.0f);
        EXPECT_LE(sprite.Position().X, 150.0f);
        // The layer flips at s = 0.75. At or above it the satellite is at layer 1, below it at -1;
        // for example s = 0.8 gives 1 and s = 0.6 gives -1.
        EXPECT_EQ(satellite->Layer(), s >= 0.75f ? 1 : -1);
        layers.insert(satellite->Layer());
    }
    // Within one full period both layers must have occurred, which proves the satellite crosses
    // from behind to in front and back.
    EXPECT_EQ(layers, (std::set<int>{-1, 1}));
    // The node itself turns 20 degrees a second.
    const float before = satellite->Rotation();
    satellite->Update(0.5f);
    // Half a second at 20 degrees a second is 10 degrees, about 0.1745 radians, so Rotation is
    // held in radians.
    EXPECT_NEAR(satellite->Rotation() - before, 10.0f * PlanetsPi / 180.0f, 1e-4f);
}

TEST_F(PlanetsTest, EnergySparksKeepTheirOwnTurningSpeedUnlessGivenARange) {
    OpenAll();
    struct Case {
        std::optional<tarvel2d::RandomRange> Range;
        float Low;
        float High;
    };
    // With no range, a spark keeps its own turn speed within [0.18, 0.28]. RandomRange{0.16, 0.06}
    // is read as 0.16 ± 0.06, giving [0.10, 0.22].
    const Case cases[] = {
        {std::nullopt, 0.18f, 0.28f},
        {tarvel2d::RandomRange{0.16f, 0.06f}, 0.10f, 0.22f},
    };
    for (const Case& c : cases) {
        std::shared_ptr<ParticleSystem> system = EnergySystem();
        // Building the energy puts its five sparks into the system at once, each with its centre
        // and its particle on the point given.
        PlanetEnergy energy(system, {-136.0f, -92.0f}, c.Range);
        ASSERT_EQ(energy.Satellites().size(), 5u);
        EXPECT_EQ(system->LiveParticles().size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            const Satellite& spark = *energy.Satellites()[i];
            SCOPED_TRACE(i);
            EXPECT_GE(spark.TurnSpeed(), c.Low);
            EXPECT_LE(spark.TurnSpeed(), c.High);
            // The sparks start evenly spaced 2π/5 ≈ 1.2566371 radians apart, so spark 2 starts at
            // about 2.5133 and spark 4 at about 5.0265.
            EXPECT_NEAR(spark.Angle(), static_cast<float>(i) * 1.2566371f, 1e-5f);
            EXPECT_EQ(spark.Centre(), tarvel2d::Vector2(-136.0f, -92.0f));
            EXPECT_EQ(spark.GetParticle()->Position(), tarvel2d::Vector2(-136.0f, -92.0f));
        }
        // One update of 1/60 s already moves the first spark's particle off the centre. The
        // particle's place therefore comes from the orbit, not from where it was created.
        energy.Update(1.0f / 60.0f);
        EXPECT_NE(energy.Satellites()[0]->GetParticle()->Position(), tarvel2d::Vector2(-136.0f, -92.0f));
    }
}

TEST_F(PlanetsTest, ButterfliesRingThePlanetAtRadius115) {
    OpenAll();
    auto system = ParticleSystem::Make<ParticleSystem>(PlanetArt::SpriteData("chapter6/McGreenPlanetFly"));
    PlanetSurround swarm(system);
    // Building the swarm moves its particle system to (6, -6).
    EXPECT_EQ(system->Position(), tarvel2d::Vector2(6.0f, -6.0f));
    // The swarm has 128 flies, and each one is also a live particle of the system.
    ASSERT_EQ(swarm.Flies().size(), 128u);
    ASSERT_EQ(system->LiveParticles().size(), 128u);
    for (const auto& fly : swarm.Flies()) {
        const tarvel2d::Vector2 home = fly->Home();
        // Each axis has its own radius within 115 +- 5.
        EXPECT_GE(home.Length(), 110.0f - 1e-3f);
        EXPECT_LE(home.Length(), 120.0f + 1e-3f);
        // Each fly draws a speed from [0.15, 0.45] and an angle step from [0.01, 0.03].
        EXPECT_GE(fly->Speed(), 0.15f);
        EXPECT_LE(fly->Speed(), 0.45f);
        EXPECT_GE(fly->AngleStep(), 0.01f);
        EXPECT_LE(fly->AngleStep(), 0.03f);
    }
    // Each update turns every butterfly's angle by its step and heads it for its new target.
    const float angle = swarm.Flies()[0]->Angle();
    swarm.Update(1.0f / 60.0f);
    // At a time step of 1/60 s, the angle rises by exactly the fly's AngleStep.
    EXPECT_FLOAT_EQ(swarm.Flies()[0]->Angle(), angle + swarm.Flies()[0]->AngleStep());
    // The target is chosen before the fly's step moves the bobbing phase on.
    EXPECT_NEAR(swarm.Flies()[0]->Target().X, swarm.Flies()[0]->ChooseTarget().X, 1e-4f);
    // The target's Y stays within 3.5 of the home Y, which is the bound of the bobbing offset.
    EXPECT_LE(std::fabs(swarm.Flies()[0]->Target().Y - swarm.Flies()[0]->Home().Y), 3.5f + 1e-4f);
}

TEST_F(PlanetsTest, AFrozenLianaKeepsItsMiddleButRebuildsItsStrip) {
    OpenAll();
    std::shared_ptr<PlanetLiana> liana = PlanetLiana::Create({-25, -103}, {15, -139}, {57, -64});
    // Table coordinates are multiplied by 0.03333334, about 1/30. The middle's table X of 15 rests
    // at 0.5, and the end's Y of -64 becomes about -2.1333.
    const float scale = 0.03333334f;
    ASSERT_EQ(liana->Points().size(), 3u);
    EXPECT_NEAR(liana->MiddleRest().X, 15.0f * scale, 1e-6f);
    EXPECT_NEAR(liana->Points()[2].Y, -64.0f * scale, 1e-6f);
    // The strip's width lies between 2 and 4 table units after the same scaling, that is about
    // 0.0667 to 0.1333.
    EXPECT_GE(liana->LianaView()->Width(), 2.0f * scale - 1e-6f);
    EXPECT_LE(liana->LianaView()->Width(), 4.0f * scale + 1e-6f);
    const float low = liana->Sway().FirstValue();
    const float high = liana->Sway().SecondValue();
    // ReduceRange halves both bounds of the sway range, so a range from a to b becomes a/2 to b/2.
    liana->ReduceRange();
    EXPECT_FLOAT_EQ(liana->Sway().FirstValue(), low / 2.0f);
    EXPECT_FLOAT_EQ(liana->Sway().SecondValue(), high / 2.0f);

    // Swaying, the middle leaves its rest along the sway's direction.
    liana->Update(30.0f);
    // Index 1 is the middle point. After a 30 s update, its offset from rest has the length of the
    // sway's current value, with the sign dropped.
    const tarvel2d::Vector2 swayed = liana->Points()[1];
    const tarvel2d::Vector2 off = swayed - liana->MiddleRest();
    EXPECT_NEAR(off.Length(), std::fabs(liana->Sway().Value()), 1e-5f);
    const std::vector<tarvel2d::Vector2> strip = liana->LianaView()->FirstCurve();

    // Once frozen, a further 30 s update must leave the middle exactly where the sway had put it.
    liana->SetFrozen(true);
    liana->Update(30.0f);
    EXPECT_EQ(liana->Points()[1], swayed);
    // The strip still follows the points: the frozen liana shows the shape it stopped in.
    EXPECT_EQ(liana->LianaView()->FirstCurve(), strip);
    // The frozen strip still has vertices, and all of them are finite, so it keeps drawing.
    EXPECT_TRUE(liana->LianaView()->VerticesCreated());
    EXPECT_TRUE(AllFinite(liana->LianaView()->NeckVertices()));
}

TEST_F(PlanetsTest, ASpringSquashesAndReportsOncePerPassAtItsNarrowEnd) {
    OpenAll();
    std::shared_ptr<BouncingSprite> spring = BouncingSprite::Create("planets/McPlanetSpringView");
    // The scale set before any bounce becomes BaseScale, and every later bounce multiplies that
    // base.
    spring->SetScaleVec({0.8f, 0.8f});
    EXPECT_FLOAT_EQ(spring->BaseScale(), 0.8f);
    int reports = 0;
    // The handler receives the spring itself. Counting the calls shows how often the narrow end is
    // reported.
    spring->SetMaxBounceEvent([&reports, raw = spring.get()](BouncingSprite& sprite) {
        EXPECT_EQ(&sprite, raw);
        ++reports;
    });
    // Just before the 0.95 end, then across it in short frames.
    spring->Bounce().SetPhase(2.0f * PlanetsPi - 0.001f);
    // 240 frames of 1/60 s make 4 s, and through all of them the bounce value stays within [0.95,
    // 1.04].
    for (int i = 0; i < 240; ++i) {
        spring->Update(1.0f / 60.0f);
        const float v = spring->Bounce().Value();
        ASSERT_GE(v, 0.95f - 1e-5f);
        ASSERT_LE(v, 1.04f + 1e-5f);
        // X scale is v × 0.8 and Y scale is (2 − v) × 0.8. At v = 0.95 that gives X 0.76 and Y
        // 0.84, so one axis shrinks as much as the other grows.
        EXPECT_FLOAT_EQ(spring->ScaleVec().X, v * 0.8f);
        EXPECT_FLOAT_EQ(spring->ScaleVec().Y, (2.0f - v) * 0.8f);
    }
    // The whole 4 s run gives exactly one report, the one from passing the narrow end right after
    // the start.
    EXPECT_EQ(reports, 1);
    // Half a cycle on, at the wide end, nothing.
    spring->Bounce().SetPhase(PlanetsPi);
    spring->Update(1.0f / 60.0f);
    EXPECT_EQ(reports, 1);
}

TEST_F(PlanetsTest, ASnotLeansOnlyWhenCentredWithdrawsTenAFrameAndSnapsAtSixTenths) {
    OpenAll();
    auto container = std::make_shared<PlanetSnotContainer>();
    PlanetSnot& snot = *container->Snot();
    // The container's three children come in this order: the snot's neck, then its head node, then
    // the eye.
    ASSERT_EQ(container->Children().Count(), 3);
    EXPECT_EQ(container->Children()[0].get(), &snot);
    EXPECT_EQ(container->Children()[1].get(), snot.Head().get());
    EXPECT_EQ(container->Children()[2].get(), container->Eye().get());

    // Depth 1 is the centred planet. 600 frames, 10 s in all, let the head get within 2 units of
    // its lean target.
    container->SetDepth(1.0f);
    for (int i = 0; i < 600; ++i)
        snot.Update(1.0f / 60.0f);
    const PlanetSnotEye& eye = *container->Eye();
    // The lean target is HeadRest plus the eye's look direction times LookDistance × 40. A look
    // distance of 0.5 at angle 0, for example, moves the target 20 units along +x.
    const tarvel2d::Vector2 lean{eye.LookDistance() * 40.0f * std::cos(eye.LookAngle()),
                                 eye.LookDistance() * 40.0f * std::sin(eye.LookAngle())};
    EXPECT_LT((snot.HeadTarget() - (PlanetSnot::HeadRest + lean)).Length(), 1e-3f);
    EXPECT_LT((snot.HeadPosition() - snot.HeadTarget()).Length(), 2.0f);
    // While centred, the middle stays at MiddleRest. The eye and the head node both sit on the
    // computed head position.
    EXPECT_EQ(snot.Middle(), PlanetSnot::MiddleRest);
    EXPECT_EQ(eye.Position(), snot.HeadPosition());
    EXPECT_EQ(snot.Head()->Position(), snot.HeadPosition());
    ASSERT_EQ(snot.Pairs().size(), PlanetSnot::PairCount);
    EXPECT_TRUE(AllFinite(snot.NeckVertices()));

    // Leaving the centre: 10 units a frame toward (-10, -10).
    container->SetDepth(0.9f);
    tarvel2d::Vector2 head = snot.HeadPosition();
    // Each of the three frames brings the head 10 units closer to HeadWithdrawn and moves it
    // exactly 10, so every step lies on the straight line toward that point.
    for (int i = 0; i < 3; ++i) {
        snot.Update(1.0f / 60.0f);
        EXPECT_EQ(snot.HeadTarget(), PlanetSnot::HeadWithdrawn);
        EXPECT_NEAR((head - snot.HeadPosition()).Length(), 10.0f, 1e-3f);
        EXPECT_NEAR((head - PlanetSnot::HeadWithdrawn).Length() -
                        (snot.HeadPosition() - PlanetSnot::HeadWithdrawn).Length(),
                    10.0f, 1e-3f);
        head = snot.HeadPosition();
    }
    // After 30 units the head is still more than 10 away. At 0.9 it moves a fixed step per frame
    // rather than jumping.
    EXPECT_GT((snot.HeadPosition() - PlanetSnot::HeadWithdrawn).Length(), 10.0f);
    // At 0.6 it is home at once.
    container->SetDepth(0.6f);
    snot.Update(1.0f / 60.0f);
    EXPECT_EQ(snot.HeadPosition(), PlanetSnot::HeadWithdrawn);
    // At 0.6 the middle snaps to its withdrawn place together with the head.
    EXPECT_EQ(snot.Middle(), PlanetSnot::MiddleWithdrawn);
    EXPECT_TRUE(AllFinite(snot.NeckVertices()));
    // A depth a hair off 1 withdraws too.
    container->SetDepth(0.9998f);
    snot.Update(1.0f / 60.0f);
    // Leaning needs the depth to be almost exactly 1: at 0.9998 the target is already the
    // withdrawn point.
    EXPECT_EQ(snot.HeadTarget(), PlanetSnot::HeadWithdrawn);
}

TEST_F(PlanetsTest, AFreshSnotDrawsNoNaNWhereItsPointsCoincide) {
    OpenAll();
    // Head on the foot, middle on the foot: every direction falls back.
    auto eye = EyeBase::Make<PlanetSnotEye>();
    // This snot is built directly on an eye, with no container, so its head, middle and foot start
    // on the same point.
    PlanetSnot snot(eye);
    snot.SetDepth(-1.0f);
    // These depths jump between withdrawn, centred, in between and snapped, starting from the very
    // first frame, so each branch meets coincident points.
    for (float depth : {-1.0f, 0.7f, 1.0f, 0.8f, 0.5f}) {
        snot.SetDepth(depth);
        snot.Update(1.0f / 60.0f);
        // This snot has three neck pairs, and both ends of every pair must stay finite.
        ASSERT_EQ(snot.Pairs().size(), 3u);
        for (const NeckPair& pair : snot.Pairs()) {
            EXPECT_TRUE(std::isfinite(pair.First.X) && std::isfinite(pair.First.Y));
            EXPECT_TRUE(std::isfinite(pair.Second.X) && std::isfinite(pair.Second.Y));
        }
        EXPECT_TRUE(AllFinite(snot.NeckVertices()));
        EXPECT_TRUE(AllFinite(snot.BorderVertices()));
    }
}

TEST_F(PlanetsTest, PlanetEyesGlanceNearbyAndDriftBack) {
    OpenAll();
    struct Case {
        std::shared_ptr<PlanetEye> Eye;
        float Spread;
        float Radius;
    };
    // The plain eye has a view radius of 25 and the snot's eye a view radius of 7. Both use an eye
    // step of 0.25.
    const Case cases[] = {
        {EyeBase::Make<PlanetEye>(), PlanetsPi / 12.0f, 25.0f},
        {EyeBase::Make<PlanetSnotEye>(), PlanetsPi, 7.0f},
    };
    for (const Case& c : cases) {
        PlanetEye& eye = *c.Eye;
        EXPECT_FLOAT_EQ(eye.ViewRadius(), c.Radius);
        EXPECT_FLOAT_EQ(eye.EyeStep(), 0.25f);
        for (int i = 0; i < 20; ++i) {
            // Each call picks a new look point within 10 units of the eye's centre, and the eye
            // becomes its own forced position provider.
            eye.ChangePositionProvider();
            const tarvel2d::Vector2 point = eye.LookPoint();
            EXPECT_LE(point.Length(), 10.0f + 1e-4f);
            EXPECT_EQ(eye.ForcedProvider().get(), static_cast<IVectorPositionProvider*>(&eye));
            EXPECT_EQ(eye.PositionVec(), point);
            // The drift runs back through the eye's centre, at most 2 units a second.
            EXPECT_LE(eye.LookVelocity().Length(), 2.0f + 1e-4f);
            // The direction is checked only when the point and the velocity are long enough for
            // the cosine to be meaningful. A |cosine| near 1 means the velocity lies along the
            // line through the centre.
            if (point.Length() > 0.5f && eye.LookVelocity().Length() > 0.1f) {
                const float cosine = (point.X * eye.LookVelocity().X + point.Y * eye.LookVelocity().Y) /
                                     (point.Length() * eye.LookVelocity().Length());
                EXPECT_NEAR(std::fabs(cosine), 1.0f, 1e-3f);
            }
        }
        const tarvel2d::Vector2 before = eye.LookPoint();
        // Half a second of drift moves the look point in a straight line by velocity × 0.5.
        eye.Update(0.5f);
        EXPECT_LT((eye.LookPoint() - (before + eye.LookVelocity() * 0.5f)).Length(), 1e-4f);
    }
}

// What the atlas lacks stands in as one pixel that draws nothing, and its line names the atlas once.
TEST_F(PlanetsTest, ArtThePackLacksGivesAnEmptyNodeAndOneLine) {
    OpenAll();
    // Collects warning-level and higher entries as "event: message", so the reports about missing
    // art can be counted and read.
    struct ContentLines : tarvel2d::ILoggerFactory {
        bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
        void Write(const tarvel2d::LogEntry& entry) override {
            if (entry.Level >= tarvel2d::LogLevel::Warning)
                Lines.push_back(entry.Event.Name + ": " + entry.Message);
        }
        std::vector<std::string> Lines;
    };
    auto lines = std::make_shared<ContentLines>();
    // Replaces the fixture's flow logger only while the missing name is looked up; the fixture's
    // logger is put back before the checks.
    tarvel2d::Log::SetFactory(lines);
    std::shared_ptr<tarvel2d::Sprite> sprite = PlanetArt::Sprite("planets/McNoSuchPlanet");
    ASSERT_NE(sprite, nullptr);
    // A missing sprite comes back as a node with no children.
    EXPECT_TRUE(sprite->Children().Count() == 0);
    std::shared_ptr<tarvel2d::Node> clip = PlanetArt::Clip("planets/McNoSuchPlanet");
    ASSERT_NE(clip, nullptr);
    std::shared_ptr<const tarvel2d::ISpriteData> data = PlanetArt::SpriteData("planets/McNoSuchPlanet");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Rect().Width, 1);
    // A spring on missing art is still created, and it updates without failing.
    std::shared_ptr<BouncingSprite> spring = BouncingSprite::Create("planets/McNoSuchPlanet");
    spring->Update(1.0f / 60.0f);
    tarvel2d::Log::SetFactory(Log);
    // The sprite, the clip, the data, the spring's creation and its update all used the missing
    // name, yet they leave one warning line between them.
    ASSERT_EQ(lines->Lines.size(), 1u);
    EXPECT_EQ(lines->Lines[0].rfind("FrameMissing: No frame McNoSuchPlanet in planets/planets", 0), 0u)
        << lines->Lines[0];
    // Drawn in the menu, the empty parts draw nothing and break nothing.
    Menu()->ForegroundLayer()->AddChild(sprite, 0);
    Menu()->ForegroundLayer()->AddChild(spring, 0);
    // Three frames draw both empty parts inside the running menu.
    Frames(3);
}

} // namespace lumbrix::test::planets
