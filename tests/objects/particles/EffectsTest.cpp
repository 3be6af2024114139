/*
 * Tests the particle effects made through ParticleSystem::Make, by reading settings, stepping
 * systems with Update at set frame times and checking where particles sit, how fast they move,
 * their scale and opacity. Each particle's velocity is read through a cast to GravityParticle. The
 * four falling kinds are handled as BlackFall and share one test. The Portal tests follow its
 * Satellites, which Make registers with the level's updatables and which circle either a centre or
 * an owner body. The Weather table maps chapter and style to an effect kind, layer and particle
 * count.
 */
#include "ParticleFixture.h"

#include "objects/particles/BlackFall.h"
#include "objects/particles/BlueLights.h"
#include "objects/particles/Explosion.h"
#include "objects/particles/GroundFall.h"
#include "objects/particles/LastParticles.h"
#include "objects/particles/Portal.h"
#include "objects/particles/Satellite.h"
#include "objects/particles/SnowFall.h"
#include "objects/particles/ValentineFall.h"
#include "objects/particles/Weather.h"
#include "objects/particles/WhiteSnow.h"

#include "world/BodyClip.h"
#include "level/LumbrixGame.h"
#include "config/ScreenConstants.h"
#include "world/physics/PhysicsWorld.h"

#include "engine/util/Exceptions.h"
#include "engine/util/TypeName.h"

#include <box2d/b2_body.h>

#include <cmath>
#include <functional>
#include <typeinfo>

using namespace lumbrix;
using namespace particles_test;
using tarvel2d::Maths;
using tarvel2d::RandomRange;

namespace {

// Kept as a float so the degree conversion runs in float, like the velocities it is applied to.
constexpr float Pi = 3.14159274f;

// atan2 gives an angle from -180 to 180 degrees with 0 along +X: (0, 1) gives 90 and (1, -2.75)
// about -70.
float DegreesOf(Vector2 v) {
    return std::atan2(v.Y, v.X) * 180.0f / Pi;
}

// The static_cast is unchecked, so it needs every particle passed in to really be a
// GravityParticle.
GravityParticle& Moving(const std::shared_ptr<Particle>& particle) {
    return static_cast<GravityParticle&>(*particle);
}

using ParticleTest = ContentFixture;

} // namespace

TEST_F(ParticleTest, FallsKeepTheirSpecksInTheScreenAndLargerSpecksFallFaster) {
    struct Case {
        const char* Name;
        std::function<std::shared_ptr<BlackFall>()> Make;
        float Factor;
        RandomRange Scale;
        float SpinVariance;
        const char* Image;
    };
    // Each kind's expected speed factor, scale centre and variance, spin variance and image name.
    const std::vector<Case> cases{
        {"BlackFall",
         [] { return ParticleSystem::Make<BlackFall>(); },
         4.0f,
         {1.0f, 0.6f},
         10.0f,
         "common/McFallParticle"},
        {"SnowFall",
         [] { return ParticleSystem::Make<SnowFall>(); },
         2.5f,
         {1.75f, 0.75f},
         0.0f,
         "common/McSnowParticle"},
        {"WhiteSnow",
         [] { return ParticleSystem::Make<WhiteSnow>(); },
         4.0f,
         {1.0f, 0.4f},
         0.0f,
         "common/McSnowParticle"},
        {"LastParticles",
         [] { return ParticleSystem::Make<LastParticles>(); },
         5.0f,
         {0.9f, 0.6f},
         10.0f,
         "chapter5/Mc5ChapterParticle"},
    };
    const Vector2 screen = ScreenConstants::ScreenSize;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each kind converts to BlackFall, so the same settings and checks apply to all four.
        std::shared_ptr<BlackFall> fall = c.Make();
        const GravityParticleSettings& s = fall->Settings;
        EXPECT_EQ(fall->SizeSpeedFactor, c.Factor);
        EXPECT_EQ(s.Scale.Centre, c.Scale.Centre);
        EXPECT_EQ(s.Scale.Variance, c.Scale.Variance);
        EXPECT_EQ(s.Spin.Variance, c.SpinVariance);
        // The image is read from ClipData when the system has one, otherwise from SpriteSource.
        const auto& image = fall->ClipData()
                                ? static_cast<const tarvel2d::ITextureNodeData&>(*fall->ClipData())
                                : static_cast<const tarvel2d::ITextureNodeData&>(*fall->SpriteSource());
        EXPECT_EQ(image.Name(), c.Image);

        fall->CreateBetweenBounds(40);
        ASSERT_EQ(fall->LiveParticles().size(), 40u);
        // A speck of the smallest scale falls at 5 px/s; with factor 4 one of scale 1.5 falls at
        // 5 × (1 + 1.1 × 4), 5.4 times as fast as one of 0.4.
        const float smallest = c.Scale.Centre - c.Scale.Variance;
        for (const auto& p : fall->LiveParticles()) {
            const float k = p->ScaleX();
            EXPECT_GE(k, smallest);
            EXPECT_LT(k, c.Scale.Centre + c.Scale.Variance);
            // SnowFall, with factor 2.5 and scales from 1.0, gives a speck of scale 2 a speed of 5
            // × (1 + 1 × 2.5) = 17.5.
            EXPECT_NEAR(Moving(p).Velocity.Length(), 5.0f * (1.0f + (k - smallest) * c.Factor), 1e-3f);
            EXPECT_NEAR(DegreesOf(Moving(p).Velocity), -70.0f, 15.0f);
        }
        // Twenty seconds at 60 updates a second.
        for (int i = 0; i < 1200; ++i)
            fall->Update(1.0f / 60.0f);
        // All 40 specks survive, and each stays within 20 pixels of the screen's edges.
        ASSERT_EQ(fall->LiveParticles().size(), 40u);
        for (const auto& p : fall->LiveParticles()) {
            EXPECT_GE(p->X(), -20.0f);
            EXPECT_LE(p->X(), screen.X + 20.0f);
            EXPECT_GE(p->Y(), -20.0f);
            EXPECT_LE(p->Y(), screen.Y + 20.0f);
        }
    }
    // BlackFall's animation has more than one frame.
    EXPECT_GT(ParticleSystem::Make<BlackFall>()->TotalFrames(), 1);
}

TEST_F(ParticleTest, LastParticlesAreFainterTheLargerTheyAreButNeverBelowFiveHundredths) {
    auto fall = ParticleSystem::Make<LastParticles>();
    // Small bounds are enough, since only scale and opacity are checked here.
    fall->Settings.MinBounds = {0.0f, 0.0f};
    fall->Settings.MaxBounds = {100.0f, 100.0f};
    // Four hundred specks make it very likely that some fall in the narrow scale band at or above
    // 1.425.
    fall->CreateBetweenBounds(400);
    int faintest = 0;
    for (const auto& p : fall->LiveParticles()) {
        const float k = p->ScaleX();
        // At 1.425 the formula gives (1.5 − 1.425) / 1.5 = 0.05, so the floor joins the curve with
        // no jump; 0.9 gives 0.4.
        if (k >= 1.425f) {
            ++faintest;
            EXPECT_FLOAT_EQ(p->OpacityFloat(), 0.05f) << k;
        } else {
            EXPECT_NEAR(p->OpacityFloat(), (1.5f - k) / 1.5f, 1e-6f) << k;
        }
    }
    EXPECT_GT(faintest, 0);
}

TEST_F(ParticleTest, BlueLightsRiseBrighterAndFasterTheLargerTheyAreAndComeBackAtTheBottom) {
    const Vector2 screen = ScreenConstants::ScreenSize;
    auto lights = ParticleSystem::Make<BlueLights>();
    EXPECT_EQ(lights->SpriteSource()->Name(), "common/McGroundPartBlack");
    lights->CreateBetweenBounds(20);
    for (const auto& p : lights->LiveParticles()) {
        EXPECT_TRUE(p->X() >= 0.0f && p->X() < screen.X && p->Y() >= 0.0f && p->Y() < screen.Y);
        EXPECT_NEAR(DegreesOf(Moving(p).Velocity), 90.0f, 15.0f);
    }

    // A fixed scale of 2, with no variance, lets the next particle's opacity and speed be checked
    // exactly: 80/255 and 20.
    lights->Settings.Scale = {2.0f, 0.0f};
    std::shared_ptr<Particle> light = lights->AddParticle();
    EXPECT_EQ(light->OpacityFloat(), 80.0f / 255.0f);
    EXPECT_NEAR(Moving(light).Velocity.Length(), 20.0f, 1e-4f);

    // Past the top it starts again at the bottom.
    light->SetPosition({500.0f, screen.Y - 1.0f});
    Moving(light).Velocity = {0.0f, 100.0f};
    lights->Update(0.1f);
    EXPECT_EQ(light->Y(), 0.0f);
}

TEST_F(ParticleTest, ValentineSpecksDriftDownAndLeftOverTheWholeLevel) {
    const Vector2 level{2000.0f, 1000.0f};
    auto fall = ParticleSystem::Make<ValentineFall>(level);
    EXPECT_EQ(fall->SpriteSource()->Name(), "newFriend/McParticle_7");
    // The bounds run 20 pixels past the level's width.
    EXPECT_EQ(fall->Settings.MaxBounds, Vector2(2020.0f, 1000.0f));
    fall->CreateBetweenBounds(25);
    ASSERT_EQ(fall->LiveParticles().size(), 25u);
    for (const auto& p : fall->LiveParticles()) {
        const Vector2 v = Moving(p).Velocity;
        EXPECT_LT(v.X, 0.0f);
        EXPECT_LT(v.Y, 0.0f);
        // Speed is scale times 20, so a speck of scale 1.5 moves at 30.
        EXPECT_NEAR(v.Length(), p->ScaleX() * 20.0f, 1e-4f);
        EXPECT_GE(p->OpacityFloat(), 76.0f / 255.0f);
        EXPECT_LE(p->OpacityFloat(), 178.0f / 255.0f);
        EXPECT_TRUE(p->X() >= 0.0f && p->X() < 2020.0f && p->Y() >= -20.0f && p->Y() < 1000.0f);
    }
}

TEST_F(ParticleTest, CrumbsTakeTheStyleSpriteFallAndShrinkHalfAScalePerSecond) {
    // The style number given to LumbrixGame, paired with the crumb sprite its GroundFall must use.
    const std::vector<std::pair<int, const char*>> sprites{
        {0, "common/McGroundPart"},        {1, "common/McGroundPartBlack"}, {2, "common/McGroundPart"},
        {3, "chapter4/McGroundPartWhite"}, {4, "common/McGroundPart"},      {5, "newFriend/McGroundPart_7"},
        {6, "chapter6/McGroundPart_6"}};
    for (const auto& [chapter, sprite] : sprites) {
        auto level = std::make_shared<LumbrixGame>(chapter);
        EXPECT_EQ(ParticleSystem::Make<GroundFall>(*level)->SpriteSource()->Name(), sprite) << chapter;
    }

    auto level = std::make_shared<LumbrixGame>(0);
    auto crumbs = ParticleSystem::Make<GroundFall>(*level);
    // Takes a crumb from the pool or adds one, with a fresh start scale.
    std::shared_ptr<Particle> crumb = crumbs->AddOrGetInvisible();
    const float start = crumb->ScaleX();
    EXPECT_GE(start, 0.7f);
    EXPECT_LT(start, 1.3f);
    EXPECT_NEAR(Moving(crumb).Velocity.X, 0.0f, 1e-4f);
    EXPECT_LT(Moving(crumb).Velocity.Y, -20.0f + 1e-4f);
    // Thirty updates of 1/60 s are half a second, which takes off a quarter of a scale.
    for (int i = 0; i < 30; ++i)
        crumbs->Update(1.0f / 60.0f);
    EXPECT_NEAR(crumb->ScaleX(), start - 0.25f, 1e-4f);
    EXPECT_EQ(crumb->ScaleY(), crumb->ScaleX());

    // Updates until the crumb is gone, with a 1000-frame cap so a crumb that never shrinks cannot
    // hang the test.
    int frames = 30;
    while (!crumbs->LiveParticles().empty() && frames < 1000) {
        crumbs->Update(1.0f / 60.0f);
        ++frames;
    }
    // Gone after 2 × its start scale seconds, and pooled.
    EXPECT_NEAR(static_cast<float>(frames) / 60.0f, 2.0f * start, 2.0f / 60.0f);
    ASSERT_EQ(crumbs->HiddenParticles().size(), 1u);
    // The vanished crumb goes back to the pool and is handed out again, with a new scale of at
    // least 0.7.
    EXPECT_EQ(crumbs->AddOrGetInvisible(), crumb);
    EXPECT_GE(crumb->ScaleX(), 0.7f);
}

TEST_F(ParticleTest, ExplosionsLoseAWholeFadeOfAlphaEachUpdateAndAreDoneAtZero) {
    // Each pair is an update rate and the alpha lost per update; 200 alpha at 5 per update lasts
    // 40 updates at 60 Hz, and at 10 per update 20 at 30 Hz.
    for (const auto& [hz, loss] : std::vector<std::pair<float, int>>{{30.0f, 10}, {60.0f, 5}}) {
        SCOPED_TRACE(hz);
        auto burst = ParticleSystem::Make<Explosion>("common/McWhiteSmoke");
        burst->Settings.Alpha = {200.0f, 0.0f};
        burst->Settings.PositionX = {0.0f, 5.0f};
        burst->Settings.PositionY = {0.0f, 5.0f};
        burst->CreateOnStartPosition(14);
        const int updates = 200 / loss;
        std::vector<float> scales;
        for (const auto& p : burst->LiveParticles())
            scales.push_back(p->ScaleX());
        for (int n = 1; n < updates; ++n) {
            burst->Update(1.0f / hz);
            ASSERT_EQ(burst->LiveParticles().size(), 14u) << n;
            for (std::size_t i = 0; i < 14; ++i) {
                const auto& p = burst->LiveParticles()[i];
                // At 60 Hz after 10 updates the alpha is 200 − 50 = 150; the scale grows by 6 a
                // second, 1.0 after those 10 updates.
                EXPECT_EQ(static_cast<int>(p->OpacityFloat() * 255.0f), 200 - n * loss);
                EXPECT_NEAR(p->ScaleX(), scales[i] + 6.0f * static_cast<float>(n) / hz, 1e-4f);
            }
        }
        // The last update brings alpha to zero, which moves all 14 puffs to the hidden pool.
        burst->Update(1.0f / hz);
        EXPECT_TRUE(burst->LiveParticles().empty());
        EXPECT_EQ(burst->HiddenParticles().size(), 14u);
    }
}

TEST_F(ParticleTest, ExplosionPuffsStartingAwayFromTheOriginFlyStraightAwayFromIt) {
    auto burst = ParticleSystem::Make<Explosion>("common/McWhiteSmoke");
    burst->Settings.PositionX = {30.0f, 5.0f};
    burst->Settings.PositionY = {-20.0f, 5.0f};
    for (int i = 0; i < 10; ++i) {
        std::shared_ptr<Particle> p = burst->AddOrGetInvisible();
        const Vector2 v = Moving(p).Velocity;
        // Each puff's velocity points the same way as its start position from the origin, at a
        // speed from 120 to 160.
        EXPECT_NEAR(std::atan2(v.Y, v.X), std::atan2(p->Y(), p->X()), 1e-5f);
        EXPECT_GE(v.Length(), 120.0f - 1e-3f);
        EXPECT_LT(v.Length(), 160.0f + 1e-3f);
    }
}

TEST_F(ParticleTest, APortalIsFiveAdditiveSparksOnSatellitesSeventyTwoDegreesApart) {
    const Vector2 centre{100.0f, 50.0f};
    auto level = std::make_shared<LumbrixGame>(0);
    auto portal = ParticleSystem::Make<Portal>(level.get(), centre, "common/McFinishPart");
    ASSERT_EQ(portal->LiveParticles().size(), 5u);
    ASSERT_EQ(portal->Satellites().size(), 5u);
    // Make adds each satellite to the level's updatables in the same order as the particles.
    ASSERT_EQ(level->Updatables().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const Satellite& satellite = *portal->Satellites()[i];
        EXPECT_EQ(level->Updatables()[i].get(), &satellite);
        EXPECT_EQ(satellite.GetParticle(), portal->LiveParticles()[i]);
        EXPECT_EQ(satellite.GetParticle()->Position(), centre);
        // 1.2566371 radians is 72 degrees, so the five sparks are spread evenly around the centre.
        EXPECT_FLOAT_EQ(satellite.Angle(), static_cast<float>(i) * 1.2566371f);
        EXPECT_EQ(satellite.Speed(), 40.0f);
        EXPECT_GE(satellite.TurnSpeed(), 0.18f);
        EXPECT_LT(satellite.TurnSpeed(), 0.28f);
        EXPECT_EQ(satellite.GetParticle()->SpriteBatchProperties().BlendMode, tarvel2d::BlendMode::Additive);
    }
    EXPECT_EQ(portal->CurrentScale(), 1.0f);
    EXPECT_EQ(portal->TargetScale(), 2.0f);
    EXPECT_FLOAT_EQ(portal->ScaleSpeed(), 0.05f);

    // In chapter index 5 each satellite keeps its own speed and turns more slowly.
    auto five = std::make_shared<LumbrixGame>(5);
    auto slow = ParticleSystem::Make<Portal>(five.get(), centre, "common/McFinishPart");
    for (const auto& satellite : slow->Satellites()) {
        EXPECT_GE(satellite->Speed(), 30.0f);
        EXPECT_LT(satellite->Speed(), 50.0f);
        EXPECT_GE(satellite->TurnSpeed(), 0.12f);
        EXPECT_LT(satellite->TurnSpeed(), 0.2f);
    }
    EXPECT_NE(slow->Satellites()[0]->Speed(), slow->Satellites()[1]->Speed());

    // Without a level nobody updates the satellites.
    auto alone = ParticleSystem::Make<Portal>(nullptr, centre, "common/McFinishPart");
    EXPECT_EQ(alone->Satellites()[4]->Speed(), 40.0f);
    alone->SetSpeedValue(12.0f);
    for (const auto& satellite : alone->Satellites())
        EXPECT_EQ(satellite->Speed(), 12.0f);
    // Made with make_shared rather than ParticleSystem::Make, this portal throws
    // IndexOutOfRangeException on SetSpeedValue.
    auto unmade = std::make_shared<Portal>(nullptr, centre, "common/McFinishPart");
    EXPECT_THROW(unmade->SetSpeedValue(40.0f), tarvel2d::IndexOutOfRangeException);
}

TEST_F(ParticleTest, AHiddenPortalShowsAtOnceAndGrowsFiveHundredthsPerThirtiethOfASecond) {
    for (const auto& [dt, steps] :
         std::vector<std::pair<float, int>>{{1.0f / 30.0f, 20}, {1.0f / 60.0f, 40}}) {
        SCOPED_TRACE(steps);
        auto portal = ParticleSystem::Make<Portal>(nullptr, Vector2{}, "common/McFinishPart");
        // Scale and target both at zero leave the portal invisible; raising the target makes it
        // visible before any update.
        portal->SetCurrentScale(0.0f);
        portal->SetTargetScale(0.0f);
        portal->Update(dt);
        EXPECT_FALSE(portal->Visible());
        portal->SetTargetScale(1.0f);
        EXPECT_TRUE(portal->Visible());
        for (int i = 1; i < steps; ++i) {
            portal->Update(dt);
            EXPECT_TRUE(portal->Visible());
        }
        EXPECT_LT(portal->CurrentScale(), 1.0f);
        // After steps − 1 updates the scale is one step short of 1: at dt = 1/30 this is 0.95, at
        // 1/60 it is 0.975.
        EXPECT_NEAR(portal->CurrentScale(), 1.0f - 0.05f * 30.0f * dt, 1e-5f);
        portal->Update(dt);
        // Steps of 0.05 land on 1 exactly; steps of 0.025 add up to a hair below, where the portal
        // stops because it is within 0.0001.
        if (steps == 20) {
            EXPECT_EQ(portal->CurrentScale(), 1.0f);
        }
        EXPECT_NEAR(portal->CurrentScale(), 1.0f, 1e-6f);
        const float reached = portal->CurrentScale();
        portal->Update(dt);
        // Once the target is reached the scale stays put, and every particle uses it.
        EXPECT_EQ(portal->CurrentScale(), reached);
        for (const auto& p : portal->LiveParticles())
            EXPECT_EQ(p->ScaleX(), reached);
    }
}

TEST_F(ParticleTest, ASatelliteLoopsCloseAboutItsCentreWhateverTheFrameTime) {
    const Vector2 centre{200.0f, 100.0f};
    for (float dt : {1.0f / 60.0f, 1.0f / 15.0f}) {
        SCOPED_TRACE(dt);
        auto level = std::make_shared<LumbrixGame>(0);
        auto system = ParticleSystem::Make<ParticleSystem>(MakeSprite(), 1);
        auto satellite = Satellite::Make(level.get(), system->LiveParticles()[0], nullptr, 0.0f, centre);
        ASSERT_EQ(level->Updatables().size(), 1u);
        // Its loops are Speed / (TurnSpeed × 30) ≈ 10 px in radius at most.
        float farthest = 0.0f;
        // Ten seconds of updates at either frame time.
        for (int i = 0; i < static_cast<int>(10.0f / dt); ++i) {
            const Vector2 before = satellite->GetParticle()->Position();
            satellite->Update(dt);
            const Vector2 after = satellite->GetParticle()->Position();
            // Whatever the frame time, each update moves the particle by at most Speed/30, about
            // 1.33 pixels at speed 40.
            EXPECT_LE(Vector2::Distance(before, after), satellite->Speed() / 30.0f + 1e-3f);
            farthest = std::max(farthest, Vector2::Distance(after, centre));
        }
        EXPECT_LT(farthest, 25.0f);
        EXPECT_GT(farthest, 1.0f);

        EXPECT_FALSE(satellite->ShouldRemove());
        // Remove flags the satellite for removal and hides its particle.
        satellite->Remove();
        EXPECT_TRUE(satellite->ShouldRemove());
        EXPECT_FALSE(satellite->GetParticle()->Visible());
    }
}

TEST(SatelliteOwner, ASatelliteCirclesItsOwnersBodyInPixelsAndItsCentreOnceTheOwnerIsGone) {
    PhysicsWorld world({0.0f, 0.0f});
    b2BodyDef def;
    def.position = {10.0f, 5.0f};
    // The owner's body sits at (10, 5) in physics units, which is (300, 150) in pixels.
    auto owner = BodyClip::Make<BodyClip>(nullptr, world.CreateBody(def), nullptr, nullptr);
    auto system = ParticleSystem::Make<ParticleSystem>(MakeSprite(), 1);
    const Vector2 centre{250.0f, 100.0f};
    auto satellite = Satellite::Make(nullptr, system->LiveParticles()[0], owner, 0.0f, centre);
    EXPECT_EQ(satellite->Owner(), owner);
    // While the owner lives, the satellite's target is the body in pixels, not the centre it was
    // given.
    EXPECT_NEAR(satellite->TargetPosition().X, 300.0f, 1e-3f);
    EXPECT_NEAR(satellite->TargetPosition().Y, 150.0f, 1e-3f);
    // After fifteen seconds the particle is still looping within 25 pixels of the owner.
    for (int i = 0; i < 900; ++i)
        satellite->Update(1.0f / 60.0f);
    EXPECT_LT(Vector2::Distance(satellite->GetParticle()->Position(), {300.0f, 150.0f}), 25.0f);

    // Once the test drops its owner pointer, Owner reads null and the target falls back to the
    // given centre.
    owner.reset();
    EXPECT_EQ(satellite->Owner(), nullptr);
    EXPECT_EQ(satellite->TargetPosition(), centre);
}

TEST_F(ParticleTest, TheWeatherFollowsTheChapterAndStyleInTheTableOrder) {
    struct Case {
        int Chapter;
        bool Black, White;
        const char* Kind;
        bool Background;
        int Layer, Count;
    };
    const Vector2 size = ScreenConstants::ScreenSize;
    // Each row gives chapter, black and white style flags, the expected effect kind, whether it is
    // in the background, its layer and its particle count.
    const std::vector<Case> cases{
        {0, false, false, "BlackFall", false, -2, 40},
        {1, true, false, "BlueLights", true, -9, 20},
        {2, false, false, "SnowFall", false, 11, 40},
        {3, false, true, "WhiteSnow", false, -1, 40},
        {4, false, false, "LastParticles", false, 11, 40},
        {5, false, false, "ValentineFall", false, -2, 25},
        {6, false, false, "none", false, 0, 0},
        // White is tested before chapter index 2, black before chapter index 4; chapter index 6 has none.
        {2, false, true, "WhiteSnow", false, -1, 40},
        {4, true, false, "BlueLights", true, -9, 20},
        {6, true, true, "none", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Chapter << (c.Black ? " black" : "") << (c.White ? " white" : ""));
        Weather weather = Weather::Create(c.Chapter, c.Black, c.White, size);
        EXPECT_EQ(weather.Kind, c.Kind);
        EXPECT_EQ(weather.InBackground, c.Background);
        EXPECT_EQ(weather.Layer, c.Layer);
        EXPECT_EQ(weather.Count, c.Count);
        if (c.Count == 0) {
            // A kind with no particles makes no system at all.
            EXPECT_EQ(weather.System, nullptr);
            continue;
        }
        ASSERT_NE(weather.System, nullptr);
        // The effect's dynamic type name must match the kind, under the lumbrix namespace.
        EXPECT_EQ(tarvel2d::TypeName(typeid(*weather.System)), std::string("lumbrix::") + c.Kind);
        EXPECT_EQ(weather.System->LiveParticles().size(), static_cast<std::size_t>(c.Count));
    }
    // The overload that takes a level must pick, for chapters 0 to 6, the same kinds as the
    // table's first seven rows.
    const std::vector<const char*> byChapter{"BlackFall",     "BlueLights",    "SnowFall", "WhiteSnow",
                                             "LastParticles", "ValentineFall", "none"};
    for (int chapter = 0; chapter < 7; ++chapter) {
        auto level = std::make_shared<LumbrixGame>(chapter);
        EXPECT_EQ(Weather::Create(*level, size).Kind, byChapter[static_cast<std::size_t>(chapter)])
            << chapter;
    }
}
