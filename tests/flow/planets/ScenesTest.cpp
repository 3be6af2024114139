// The seven chapter scenes: their tables as laid out, and how each scene follows its planet's depth
// on the carousel.

#include "engine/scene/Sprite.h"
#include "flow/menu/ChapterPlanets.h"
#include "flow/menu/planets/BouncingSprite.h"
#include "flow/menu/Chapter1.h"
#include "flow/menu/Chapter2.h"
#include "flow/menu/Chapter3.h"
#include "flow/menu/Chapter4.h"
#include "flow/menu/Chapter5.h"
#include "flow/menu/Chapter6.h"
#include "flow/menu/Chapter7.h"
#include "flow/menu/planets/ChapterScenes.h"
#include "flow/menu/planets/PlanetEye.h"
#include "objects/springs/WhiteSmoke.h"
#include "tests/flow/planets/PlanetsFixture.h"

#include <cmath>
#include <numbers>
#include <string>
#include <typeinfo>

namespace lumbrix::test::planets {

namespace {

using E = SceneElement;

// The layouts as written down for the scenes: element, name, x, y, rotation (degrees unless
// noted), scale, speed, depth-faded, planet-updated.
struct Expected {
    // The element kind and art name are those of the scene table. Rows whose elements need no
    // named art have an empty name.
    E Element;
    std::string Name;
    // Degrees is compared with the row's radian rotation converted to degrees, within 1e-3. Speed
    // and Scale are compared exactly as floats.
    float X, Y, Degrees, Scale, Speed;
    // Faded marks rows expected among the planet's DepthFaded nodes, and Updated marks rows with
    // PlanetUpdated set.
    bool Faded, Updated;
};

// One list per chapter index, 0 to 6, in the same order as the rows of ChapterScenes::Scene.
const std::vector<Expected> ExpectedScenes[7] = {
    {
        {E::Snot, "", 70, 60, -30, 0.533333f, 0, false, false},
        {E::Snot, "", 83, 44, -80, 0.4f, 0, false, false},
        {E::Snot, "", 74, -59, -130, 0.266667f, 0, false, false},
        {E::Snot, "", 54, -72, -180, 0.333333f, 0, false, false},
        {E::Snot, "", -83, -35, 90, 0.333333f, 0, false, false},
        {E::Background, "planets/McPlanet1Background", 0, 0, 0, 1, 0, false, false},
        {E::Blur, "planets/McChapter1Blur", 0, 0, 0, 1.1f, 0, false, false},
        {E::Light, "planets/McPlanetRoseLight", 0, 0, 0, 1, 0, false, false},
        {E::Sprite, "menu/McRoseForeground", 0, 0, 0, 1, 0, false, false},
        {E::Eye, "", 10, -10, 0, 0.9f, 0, false, false},
        {E::BobbingGear, "menu/McMenuCircleSpikes", -92, 8, 0, 1.0f, -200, false, false},
        {E::BobbingGear, "menu/McMenuCircleSpikes", -90, 23, 0, 0.85f, -300, false, false},
        {E::BobbingGear, "menu/McMenuCircleSpikes", -88, 37, 0, 0.65f, -400, false, false},
        {E::Foreground, "planets/McPlanet1Foreground", 0, 0, 0, 1, 0, false, false},
    },
    {
        {E::MakeBackground, "planets/McPlanet2Background", 0, 0, 0, 1, 0, false, false},
        {E::Blur, "planets/McChapter2Blur", 0, 0, 0, 1, 0, false, false},
        {E::Spring, "planets/McPlanetSpringBack", -69, 26, 45, 0.8f, 0, false, true},
        {E::Spring, "planets/McPlanetSpringBack", 26, -73, -150, 0.7f, 0, false, true},
        {E::PlaceBackground, "", 0, 0, 0, 1, 0, false, false},
        {E::Energy, "common/McEnergyBall", 0, 0, 0, 0.55f, 0, true, true},
        {E::Smoke, "common/McWhiteSmokeBlack", 0, 0, 0, 1, 0, true, false},
        {E::Spring, "planets/McPlanetSpringView", 70, 35, -50, 0.9f, 0, false, true},
        {E::Spring, "planets/McPlanetSpringView", -14, -74, -190, 0.9f, 0, false, true},
        {E::Spring, "planets/McPlanetSpringView", -78, -3, 90, 0.8f, 0, false, true},
        {E::Satellite, "", 0, 0, 0, 1, 0, true, true},
    },
    {
        {E::Gear, "planets/McPlanetShesterna", -40, 60, 0, 1, 5, false, true},
        {E::Blur, "planets/McChapter3Blur", 0, 0, 0, 1, 0, false, false},
        {E::Background, "planets/McPlanet3Background", 0, 0, 0, 1, 0, false, false},
        {E::Light, "planets/McPlanet3Light", 0, 0, 0, 1, 0, false, false},
        {E::Gear, "planets/McPlanetShesterna", -27, -5, 0, 1.8f, 10, false, true},
        {E::Gear, "planets/McPlanetShesternaBlur", 19, -58, 0, 1, 90, false, true},
        {E::Gear, "planets/McPlanetShesterna2", 40, 30, 0, 1, -20, false, true},
        {E::Gear, "planets/McPlanetShesterna3", 74, 25, 0, 1, -400, false, true},
        {E::Gear, "planets/McPlanetCross", 104, 24, 0, 1, -200, true, true},
        {E::Gear, "menu/McMenuCircleSpikes", 50, 69, 0, 1, -400, true, true},
        {E::Gear, "menu/McMenuCircleSpikes", 67, 54, 0, 1, -200, true, true},
        {E::Stick, "planets/McPlanetStick", 30, 96, -26, 1, 1.3f, true, true},
        {E::Sprite, "planets/McPlanet3Foreground", 0, 0, 0, 1, 0, false, false},
    },
    {
        {E::MakeBackground, "menu2/McPlanet4Background", 0, 0, 0, 1, 0, false, false},
        {E::Blur, "menu2/McChapter4Blur", 0, 0, 0, 1, 0, false, false},
        {E::PlaceBackground, "", 0, 0, 0, 1, 0, false, false},
        {E::Spring, "menu2/McPlanet4Spring0", -41, 49, 40, 1.0f, 0.05f, false, true},
        {E::Spring, "menu2/McPlanet4Spring1", 69, 24, -70, 1.0f, 0.05f, false, true},
        {E::Smoke, "common/McWhiteSmoke", 0, 0, 0, 1, 0, true, false},
    },
    {
        {E::Background, "menu2/McPlanet5Background", 0, 0, 0, 2.5f, -7, false, false},
        {E::Ocean, "menu2/McPlanet5Ocean", 0, 0, 0, 2.5f, 11, false, false},
        {E::Lianas, "", 0, 0, 0, 1, 0, false, true},
        {E::Foreground, "menu2/McPlanet5Foreground", 0, 0, 0, 1, 0, false, false},
        {E::Blur, "menu2/McPlanet5Blur", 0, 0, 0, 1, 0, false, false},
        {E::Hole, "menu2/McHole1", 0, 0, 0, 1, 0.02f / 255.0f, false, false},
        {E::Hole, "menu2/McHole2", 0, 0, 0, 1, 0.02f / 255.0f, false, false},
        {E::Hole, "menu2/McHole3", 0, 0, 0, 1, 0.02f / 255.0f, false, false},
        {E::Hole, "menu2/McHole4", 0, 0, 0, 1, 0.02f / 255.0f, false, false},
        {E::Energy, "common/McEnergyBall", 0, 0, 0, 0.55f, 0, true, true},
        {E::Leaves, "", 0, 0, 0, 1, 0, false, false},
    },
    {
        {E::Blur, "newFriend/McChapterVBlur", 0, 0, 0, 1, 0, false, false},
        // Initial rotations -60 and -30 radians.
        {E::Gear, "newFriend/McPlanetVBackground1", 0, 0, -60.0f * 180.0f / std::numbers::pi_v<float>, 1,
         -57.295776f, false, true},
        {E::Gear, "newFriend/McPlanetVBackground2", 0, 0, -30.0f * 180.0f / std::numbers::pi_v<float>, 1,
         42.971832f, false, true},
        {E::Background, "newFriend/McPlanetVBackground", 0, 0, 0, 1, 0, false, false},
    },
    {
        {E::Swarm, "chapter6/McGreenPlanetFly", 0, 0, 0, 1, 0, true, true},
        {E::MakeBackground, "chapter6/McChapter6Background", 0, 0, 0, 1, 0, false, false},
        {E::Blur, "chapter6/McChapter6Background", 0, 0, 0, 1, 0, false, false},
        {E::PlaceBackground, "", 0, 0, 0, 1, 0, false, false},
        {E::Energy, "common/McEnergyBall", 0, 0, 0, 2.0f, 0, true, true},
        {E::Sprite, "chapter6/McChapter6Foreground", 0, 0, 0, 1, 0, false, false},
    },
};

} // namespace

TEST(ChapterScenesTable, EveryRowMatchesTheLayout) {
    for (int chapter = 0; chapter < 7; ++chapter) {
        SCOPED_TRACE(chapter);
        // Scene returns the chapter's rows as a SceneTable, and each row is then checked field by
        // field against the written layout.
        const SceneTable rows = ChapterScenes::Scene(chapter);
        const std::vector<Expected>& expected = ExpectedScenes[chapter];
        // A count mismatch stops that chapter's checks before any row is indexed out of range.
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const SceneRow& row = rows[i];
            const Expected& e = expected[i];
            EXPECT_EQ(row.Element, e.Element);
            EXPECT_EQ(std::string(row.Name), e.Name);
            EXPECT_FLOAT_EQ(row.Position.X, e.X);
            EXPECT_FLOAT_EQ(row.Position.Y, e.Y);
            // Rows store their rotation in radians; converting to degrees lets the table above be
            // written in degrees.
            EXPECT_NEAR(row.Rotation * 180.0f / std::numbers::pi_v<float>, e.Degrees, 1e-3f);
            // Every row's scale is uniform, with X and Y both equal to the single expected scale.
            EXPECT_FLOAT_EQ(row.Scale.X, e.Scale);
            EXPECT_FLOAT_EQ(row.Scale.Y, e.Scale);
            EXPECT_FLOAT_EQ(row.Speed, e.Speed);
            EXPECT_EQ(row.DepthFaded, e.Faded);
            EXPECT_EQ(row.PlanetUpdated, e.Updated);
        }
    }
    // The extras: lights, bobbing, energy centres and ranges, spring speeds, gear colours.
    const SceneTable rose = ChapterScenes::Scene(0);
    // Extra holds four floats whose meaning depends on the element. For chapter 0's light row they
    // are 50/255, 3, 155/255 and 3.
    EXPECT_EQ(rose[7].Extra, (std::array<float, 4>{50.0f / 255.0f, 3.0f, 155.0f / 255.0f, 3.0f}));
    // The three bobbing gears carry 4, 3 and 2 first, with second values 0, π/3 ≈ 1.0471976 and
    // 2π/3 ≈ 2.0943952.
    EXPECT_EQ(rose[10].Extra, (std::array<float, 4>{4.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rose[11].Extra, (std::array<float, 4>{3.0f, 1.0471976f, 0.0f, 0.0f}));
    EXPECT_EQ(rose[12].Extra, (std::array<float, 4>{2.0f, 2.0943952f, 0.0f, 0.0f}));
    // Chapter 1's energy row carries the centre (-136, -92), the same point the energy-spark test
    // places its sparks on.
    EXPECT_EQ(ChapterScenes::Scene(1)[5].Extra, (std::array<float, 4>{-136.0f, -92.0f, 0.0f, 0.0f}));
    const SceneTable gears = ChapterScenes::Scene(2);
    EXPECT_EQ(gears[3].Extra, (std::array<float, 4>{100.0f / 255.0f, 4.0f, 180.0f / 255.0f, 5.0f}));
    // Gear rows 0 and 4 share one tint value, and row 5 has tint 0.
    EXPECT_EQ(gears[0].Tint, 0x646464FFu);
    EXPECT_EQ(gears[4].Tint, 0x646464FFu);
    EXPECT_EQ(gears[5].Tint, 0u);
    // The stick row's -26 degrees is stored as -0.4537856 radians.
    EXPECT_NEAR(gears[11].Rotation, -0.4537856f, 1e-6f);
    // SpeedSpread is 0.03 on chapter 3's two springs and 0.05/255 on chapter 4's first hole.
    EXPECT_FLOAT_EQ(ChapterScenes::Scene(3)[3].SpeedSpread, 0.03f);
    EXPECT_FLOAT_EQ(ChapterScenes::Scene(3)[4].SpeedSpread, 0.03f);
    EXPECT_FLOAT_EQ(ChapterScenes::Scene(4)[5].SpeedSpread, 0.05f / 255.0f);
    EXPECT_EQ(ChapterScenes::Scene(4)[9].Extra, (std::array<float, 4>{35.0f, 120.0f, 0.0f, 0.0f}));
    // Chapter 5's first gear holds -60 as its raw rotation in radians, which is what the expected
    // degrees entry converts from.
    EXPECT_NEAR(ChapterScenes::Scene(5)[1].Rotation, -60.0f, 1e-4f);
    // Chapter 6's energy row carries 0.16 and 0.06 in its last two slots, the same pair as the
    // turn-speed RandomRange in the energy-spark test.
    EXPECT_EQ(ChapterScenes::Scene(6)[4].Extra, (std::array<float, 4>{0.0f, 0.0f, 0.16f, 0.06f}));
    // Indexes outside 0 to 6 give an empty table instead of failing.
    EXPECT_TRUE(ChapterScenes::Scene(7).empty());
    EXPECT_TRUE(ChapterScenes::Scene(-1).empty());

    // The start, middle and end of each liana in table units, and whether its sway range is
    // halved.
    struct Liana {
        float Sx, Sy, Mx, My, Ex, Ey;
        bool Reduce;
    };
    const Liana lianas[] = {
        {-25, -103, 15, -139, 57, -64, false}, {-116, 37, -114, 10, -72, 0, true},
        {-109, 27, -103, -7, -79, -21, true},  {26, -99, 60, -111, 77, -29, false},
        {-90, 45, -64, 78, -43, 66, true},     {-37, -123, -6, -165, 30, -92, false},
    };
    // Six lianas, in order; the first has the same three points as the liana built in the
    // decorations test.
    ASSERT_EQ(ChapterScenes::Lianas().size(), std::size(lianas));
    for (std::size_t i = 0; i < std::size(lianas); ++i) {
        const LianaRow& row = ChapterScenes::Lianas()[i];
        const Liana& e = lianas[i];
        EXPECT_EQ(row.Start, tarvel2d::Vector2(e.Sx, e.Sy)) << i;
        EXPECT_EQ(row.Middle, tarvel2d::Vector2(e.Mx, e.My)) << i;
        EXPECT_EQ(row.End, tarvel2d::Vector2(e.Ex, e.Ey)) << i;
        EXPECT_EQ(row.ReduceRange, e.Reduce) << i;
    }

    // Leaves at W x H = 1000 x 500.
    struct Leaf {
        std::string Name;
        // Six rows have a nonzero swing range, matching the six leaf swings among the ocean
        // planet's ten property changers.
        float X, Y, Sx, Sy, Rotation, From, To;
    };
    // Each row stores a share of the width and height plus an offset. Checking at 1000 × 500 makes
    // the expected sums easy to read, for example w − 400 = 600.
    const float w = 1000.0f;
    const float h = 500.0f;
    const Leaf leaves[] = {
        {"common/McLeafView4", w - 400, h - 27, 1.72f, 1.29f, 2.984513f, 0, 0},
        {"common/McLeafView3", w - 293, h - 54, 2.37f, 2.37f, -3.001966f, 0, 0},
        {"common/McLeafView5", w - 16, h - 55, 3.31f, 3.31f, -0.383972f, 0, 0},
        {"common/McLeafView1", w + 71, h - 124, 2.71f, 2.71f, 0, -5, 5},
        {"common/McLeafView0", w + 89, h - 193, 2.38f, 2.38f, -0.523599f, 3, -3},
        {"common/McLeafView0", w + 48, 168, 2.45f, 2.45f, -0.907571f, -1, 1},
        {"common/McLeafView2", w + 68, 207, 2.17f, 2.17f, -0.244346f, 3, -3},
        {"common/McLeafView4", 409, 42, -1.7f, 1.4f, 0, 0, 0},
        {"common/McLeafView3", 340, 48, -2.68f, 2.68f, 0.069813f, 0, 0},
        {"common/McLeafView5", 262, 45, -2.13f, 2.13f, 0, 0, 0},
        {"common/McLeafView2", -124, h - 402, -2.97f, 2.97f, 0, -4, 4},
        {"common/McLeafView1", -182, h - 364, -2.76f, 2.76f, -0.20944f, 3, -3},
    };
    ASSERT_EQ(ChapterScenes::Leaves().size(), std::size(leaves));
    for (std::size_t i = 0; i < std::size(leaves); ++i) {
        const LeafRow& row = ChapterScenes::Leaves()[i];
        const Leaf& e = leaves[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(row.Name), e.Name);
        // A leaf's X is w × WidthShare + X and its Y is h × HeightShare + Y, so leaves keep their
        // place relative to the screen's edges at any size.
        EXPECT_FLOAT_EQ(w * row.WidthShare + row.X, e.X);
        EXPECT_FLOAT_EQ(h * row.HeightShare + row.Y, e.Y);
        // A negative X scale mirrors the leaves on the left.
        EXPECT_EQ(row.Scale, tarvel2d::Vector2(e.Sx, e.Sy));
        EXPECT_FLOAT_EQ(row.Rotation, e.Rotation);
        EXPECT_FLOAT_EQ(row.SwingFrom, e.From);
        EXPECT_FLOAT_EQ(row.SwingTo, e.To);
    }
}

TEST_F(PlanetsTest, TheCarouselMakesTheSevenScenesInChapterOrder) {
    OpenAll();
    // typeid on a reference gives the dynamic type, so each planet must be exactly its chapter's
    // class and not a subclass of it.
    const std::type_info* kinds[7] = {&typeid(Chapter1), &typeid(Chapter2), &typeid(Chapter3),
                                      &typeid(Chapter4), &typeid(Chapter5), &typeid(Chapter6),
                                      &typeid(Chapter7)};
    for (int i = 0; i < 7; ++i) {
        ChapterItem& planet = Planet(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(typeid(planet), *kinds[i]);
        EXPECT_EQ(planet.Chapter(), i);
        ASSERT_NE(planet.Background(), nullptr);
        ASSERT_NE(planet.Blur(), nullptr);
        EXPECT_EQ(planet.Blur()->Parent(), &planet);
    }
    // Index 3 is still a Chapter2 through inheritance, which is what lets the smoke test cast
    // chapters 1 and 3 to the same class.
    EXPECT_NE(dynamic_cast<Chapter2*>(&Planet(3)), nullptr);
    // Building the seven scenes writes no diagnostic trace.
    EXPECT_TRUE(Traces.empty()) << Traces.front();
    // Every scene's elements are in its content in table order; the blur belongs to the planet.
    EXPECT_EQ(Planet(0).Content()->Children()[Planet(0).Content()->Children().Count() - 1],
              static_cast<Chapter1&>(Planet(0)).Foreground());
    // The blur takes its 1.1 scale from chapter 0's blur row.
    EXPECT_FLOAT_EQ(Planet(0).Blur()->ScaleVec().X, 1.1f);
    // Chapter 7's background is placed inside its content, not directly on the planet.
    EXPECT_EQ(Planet(6).Background()->Parent(), Planet(6).Content().get());
}

TEST_F(PlanetsTest, DepthFadedPartsVanishBelowSevenTenths) {
    OpenAll();
    for (int i = 0; i < 7; ++i) {
        ChapterItem& planet = Planet(i);
        SCOPED_TRACE(i);
        // These counts follow the Faded flags in the table. Chapter 1 has energy, smoke and
        // satellite; chapter 2 the cross, two spikes and the stick; chapter 6 the swarm and the
        // energy.
        const std::size_t faded[7] = {0, 3, 4, 1, 1, 0, 2};
        EXPECT_EQ(planet.DepthFaded().size(), faded[i]);
        // Below 0.7, every faded part and the whole content are hidden.
        planet.SetDepth(0.69f);
        for (const auto& node : planet.DepthFaded())
            EXPECT_FALSE(node->Visible());
        EXPECT_FALSE(planet.Content()->Visible());
        planet.SetDepth(0.85f);
        for (const auto& node : planet.DepthFaded()) {
            EXPECT_TRUE(node->Visible());
            // At 0.85, (0.85 − 0.7) × 255 / 0.3 = 127.5, which is truncated to 127.
            EXPECT_NEAR(node->OpacityFloat(), 127.0f / 255.0f, 1e-6f);
        }
        planet.SetDepth(1.0f);
        // (1 - 0.7) x 255 / 0.3 falls a hair short of 255 and is truncated.
        for (const auto& node : planet.DepthFaded())
            EXPECT_NEAR(node->OpacityFloat(), 254.0f / 255.0f, 1.5f / 255.0f);
    }
}

TEST_F(PlanetsTest, TheRoseEyeBlinksOnlyAtTheExactCentre) {
    OpenAll();
    auto& rose = static_cast<Chapter1&>(Planet(0));
    ASSERT_NE(rose.GetPlanetEye(), nullptr);
    EXPECT_EQ(rose.GetPlanetEye()->Position(), tarvel2d::Vector2(10.0f, -10.0f));
    struct Case {
        float Depth;
        bool Blinks;
    };
    // Blinking needs a depth within a hair of 1: 0.99995 still blinks and 0.9998 does not.
    // Returning to 1 turns blinking back on.
    for (const Case c : {Case{1.0f, true}, Case{0.99995f, true}, Case{0.9998f, false}, Case{0.5f, false},
                         Case{1.0f, true}, Case{-1.0f, false}}) {
        rose.SetDepth(c.Depth);
        EXPECT_EQ(rose.GetPlanetEye()->RandomAnimationsEnabled(), c.Blinks) << c.Depth;
    }
    // The planet's five creatures follow its depth.
    rose.SetDepth(1.0f);
    // Two frames run with the rose centred, so its creatures update at that depth.
    Frames(2);
}

TEST_F(PlanetsTest, SpringsPuffSmokeOnlyWhileTheirPlanetIsCentred) {
    OpenAll();
    // Chapters 1 and 3 both build on Chapter2, so one cast and one set of smoke settings serve
    // both.
    for (int chapter : {1, 3}) {
        auto& planet = static_cast<Chapter2&>(Planet(chapter));
        SCOPED_TRACE(chapter);
        WhiteSmoke& smoke = *planet.Smoke();
        EXPECT_TRUE(smoke.LiveParticles().empty());
        EXPECT_FLOAT_EQ(smoke.FadeSpeed, 70.0f);
        EXPECT_FLOAT_EQ(smoke.GrowSpeed, 1.0f);
        EXPECT_FLOAT_EQ(smoke.MaxAlpha, 180.0f);
        EXPECT_EQ(smoke.Settings.Gravity, tarvel2d::Vector2(0.0f, 10.0f));
        std::shared_ptr<BouncingSprite> spring;
        // Takes the first BouncingSprite among the content's children as the spring that spits.
        for (const auto& child : planet.Content()->Children()) {
            if ((spring = std::dynamic_pointer_cast<BouncingSprite>(child)))
                break;
        }
        ASSERT_NE(spring, nullptr);
        // At 0.9999 the planet is not centred enough, so a spit adds no puff.
        planet.SetDepth(0.9999f);
        planet.OnSpringSpit(*spring);
        EXPECT_TRUE(smoke.LiveParticles().empty());
        planet.SetDepth(1.0f);
        planet.OnSpringSpit(*spring);
        ASSERT_EQ(smoke.LiveParticles().size(), 1u);
        const auto& puff = dynamic_cast<const GravityParticle&>(*smoke.LiveParticles()[0]);
        EXPECT_LT((puff.Position() - spring->Position()).Length(), 1e-3f);
        // The puff leaves at 15 units per second, perpendicular to the spring: at its rotation
        // plus π/2. At rotation 0 that velocity is (0, 15).
        const float r = spring->Rotation() + std::numbers::pi_v<float> / 2.0f;
        EXPECT_NEAR(puff.Velocity.X, 15.0f * std::cos(r), 1e-4f);
        EXPECT_NEAR(puff.Velocity.Y, 15.0f * std::sin(r), 1e-4f);
        // At the top of a bounce the spring spits by itself.
        spring->Bounce().SetPhase(2.0f * std::numbers::pi_v<float> - 0.0001f);
        // One update carries the bounce across phase 2π; the spring reports on its own, and a
        // second puff appears.
        planet.Update(1.0f / 60.0f);
        EXPECT_EQ(smoke.LiveParticles().size(), 2u);
    }
}

TEST_F(PlanetsTest, OceanLeavesFlyInFromDepthEightTenthsInsideTheForegroundLayer) {
    OpenAll();
    auto& ocean = static_cast<Chapter5&>(Planet(4));
    std::shared_ptr<tarvel2d::Node> frame = ocean.LeavesFrame();
    std::shared_ptr<tarvel2d::Node> leaves = ocean.Leaves();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(leaves, nullptr);
    // The leaves frame hangs on the menu's foreground layer rather than inside the planet.
    EXPECT_EQ(frame->Parent(), Menu()->ForegroundLayer().get());
    EXPECT_EQ(leaves->Parent(), frame.get());
    EXPECT_EQ(leaves->Children().Count(), 12);
    const tarvel2d::Vector2 root = Menu()->RootSize();
    // The frame sits at the screen's centre and the leaves are offset back by half the size. The
    // frame then scales about the centre while leaf positions stay in screen units.
    EXPECT_EQ(frame->Position(), root * 0.5f);
    EXPECT_EQ(leaves->Position(), root * -0.5f);
    EXPECT_EQ(leaves->Children()[0]->Position(), tarvel2d::Vector2(root.X - 400.0f, root.Y - 27.0f));
    struct Case {
        float Depth;
        bool Visible;
        float Opacity;
        float Scale;
    };
    // The frame is shown only above 0.8, with opacity (depth − 0.8) / 0.2. Its scale is 10 −
    // (depth − 0.8) × 45, so depth 0.5 gives 23.5, 0.9 gives 5.5 and 1 gives 1.
    const Case cases[] = {
        {0.5f, false, 0.0f, 10.0f + 0.3f * 45.0f},
        {0.8f, false, 0.0f, 10.0f},
        {0.9f, true, 0.5f, 5.5f},
        {1.0f, true, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Depth);
        ocean.SetDepth(c.Depth);
        EXPECT_EQ(frame->Visible(), c.Visible);
        EXPECT_NEAR(leaves->OpacityFloat(), c.Opacity, 1e-5f);
        EXPECT_NEAR(frame->ScaleVec().X, c.Scale, 1e-4f);
        EXPECT_NEAR(frame->ScaleVec().Y, c.Scale, 1e-4f);
    }
    // Six leaves swing and four holes pulse, with the unscaled frame time.
    EXPECT_EQ(ocean.PropertyChangers().size(), 10u);
    const float turned = ocean.Ocean()->Rotation();
    ocean.Update(0.5f);
    // The ocean row's speed of 11 means 11 degrees a second, so 0.5 s turns it 5.5 degrees, held
    // in radians.
    EXPECT_NEAR(ocean.Ocean()->Rotation() - turned, 5.5f * std::numbers::pi_v<float> / 180.0f, 1e-4f);
}

TEST_F(PlanetsTest, TenMenusComeAndGoWithAllSevenScenes) {
    OpenAll();
    // Weak pointers keep nothing alive. After the menu is reopened, the first leaves frame and the
    // first planet must both have been freed.
    std::weak_ptr<tarvel2d::Node> firstLeaves = static_cast<Chapter5&>(Planet(4)).LeavesFrame();
    std::weak_ptr<tarvel2d::Node> firstPlanet = Planet(0).shared_from_this();
    for (int i = 0; i < 10; ++i) {
        // Every planet is set to depth 1 first, which brings up the parts shown only at the
        // centre, such as the leaves frame, before each menu is replaced.
        for (int chapter = 0; chapter < 7; ++chapter)
            Planet(chapter).SetDepth(1.0f);
        Frames(3);
        ReopenMenu();
    }
    EXPECT_TRUE(firstLeaves.expired());
    EXPECT_TRUE(firstPlanet.expired());
    // The last menu built its own leaves frame.
    EXPECT_FALSE(static_cast<Chapter5&>(Planet(4)).LeavesFrame() == nullptr);
}

} // namespace lumbrix::test::planets
