// Tufts on the ground: their flies, the bend a touching body gives them and when it ends, the
// nearer of two bodies, the white tuft's ends, the wind's lean, and a press scaring the flies.

#include "tests/objects/grass/GrassFixture.h"

#include "engine/Tarvel2DGame.h"
#include "engine/util/Maths.h"
#include "objects/exits/EnergyBodyClip.h"
#include "objects/particles/LevelParticles.h"

#include <box2d/b2_body.h>

#include <cmath>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

// Blade Rotation is in radians and SmallAngle in degrees, so this factor converts between them in
// the checks.
constexpr float kDegrees = 180.0f / 3.1415927f;
// One frame at 30 updates per second, the step OpenStrip gives the level.
constexpr float kDt = 1.0f / 30.0f;

// Checks the main blade's angle and position, the small blades' angle and each small blade's
// position; the bend tests use it after zero, crossing or far offsets.
bool Finite(const GrassController& tuft) {
    if (!std::isfinite(tuft.MainGrass()->Rotation()) || !std::isfinite(tuft.SmallAngle()))
        return false;
    for (const GrassAndPosition& small : tuft.SmallGrasses())
        if (!std::isfinite(small.Grass->X()) || !std::isfinite(small.Grass->Y()))
            return false;
    return std::isfinite(tuft.MainGrass()->X()) && std::isfinite(tuft.MainGrass()->Y());
}

// Chapters 0 and 3 give two flies per tuft, and chapters 4 and 5 give one. Any "disableFlyes" that
// reads true, even " True " with spaces and another case, removes them, while "false" or an absent
// item keeps the chapter's count. Chapters 3 and up grow white tufts.
TEST_F(GrassTest, FliesPerTuftFollowDisableFlyesAndTheChapter) {
    struct Case {
        std::optional<int32_t> chapter;
        std::optional<std::string> disableFlyes;
        std::size_t flies;
    };
    const Case cases[] = {
        {0, std::nullopt, 2}, {0, "true", 0},  {0, "false", 2}, {0, " True ", 0},
        {4, std::nullopt, 1}, {5, "false", 1}, {6, "true", 0},  {3, std::nullopt, 2},
    };
    for (const Case& c : cases) {
        // Every case gives a chapter, so dereferencing it is always valid here.
        SCOPED_TRACE(testing::Message()
                     << "chapter " << *c.chapter << " disableFlyes " << c.disableFlyes.value_or("(absent)"));
        OpenStrip(c.chapter, c.disableFlyes);
        int tufts = 0;
        for (PlasticineItem* item : Items()) {
            auto tuft = std::dynamic_pointer_cast<GrassController>(item->Part().Grass());
            if (!tuft)
                continue;
            ++tufts;
            EXPECT_TRUE(item->Part().TopFacing());
            EXPECT_EQ(tuft->Flies().size(), c.flies);
            EXPECT_EQ(tuft->SmallGrasses().size(), 3u);
            const bool white = *c.chapter >= 3;
            EXPECT_EQ(tuft->IsWhite(), white);
            EXPECT_EQ(dynamic_cast<WhiteGrassController*>(tuft.get()) != nullptr, white);
        }
        EXPECT_GT(tufts, 0);
        // Each fly is one live particle in the level's fly system, so the system holds tufts ×
        // flies.
        EXPECT_EQ(Level().Particles().FlySystem->LiveParticles().size(), static_cast<std::size_t>(tufts) * c.flies);
    }
}

// Chapter 1 uses the black style: no item on the strip carries a tuft.
TEST_F(GrassTest, TheBlackStyleGrowsNoGrass) {
    OpenStrip(1);
    for (PlasticineItem* item : Items())
        EXPECT_EQ(item->Part().Grass(), nullptr);
}

// A report of offset 0.5 sets the touch start to 4/3 on the offset's side. The update in the
// report's own frame leaves FramesSinceTouch at 0. Four further quiet updates keep the body, and
// the fifth drops it.
TEST_F(GrassTest, ABendIsHeldFourUpdatesWithoutAReportAndDroppedOnTheFifth) {
    OpenStrip(4);
    auto tuft = Tuft(10);
    ASSERT_TRUE(tuft);
    auto a = Object("a");
    tuft->OnTouchWith(0.5f, a);
    EXPECT_EQ(tuft->TouchingClip(), a);
    EXPECT_FLOAT_EQ(tuft->TouchStart(), 1.3333334f);
    tuft->Update(kDt); // the update of the report's frame does not count
    EXPECT_EQ(tuft->FramesSinceTouch(), 0);
    for (int i = 1; i <= 4; ++i) {
        const float before = tuft->MainGrass()->Rotation();
        tuft->Update(kDt);
        EXPECT_EQ(tuft->TouchingClip(), a) << "update " << i;
        // Untouched speed of the white main blade: 0.5 degrees per 1/30 s.
        EXPECT_LE(std::abs(tuft->MainGrass()->Rotation() - before) * kDegrees, 0.5f + 1e-4f);
    }
    tuft->Update(kDt);
    EXPECT_EQ(tuft->TouchingClip(), nullptr);
}

TEST_F(GrassTest, ATouchEndsWhenTheBodyMovesOutPastItsSideOrTooFar) {
    OpenStrip(0);
    const std::size_t k = GrassyMiddle();
    auto tuft = Tuft(k);
    ASSERT_TRUE(tuft);
    auto a = Object("a");
    struct Case {
        float start, then;
        bool held;
    };
    const Case cases[] = {
        // Past the start of 1.33 on the side it came from, or 2.67 or more from it.
        {0.5f, 1.2f, true},    {0.5f, 1.4f, false}, {-0.5f, -1.2f, true},
        {-0.5f, -1.4f, false}, {-0.5f, 1.3f, true}, {0.5f, -1.2f, true},
        {0.5f, -1.4f, false},  {0.0f, 1.2f, true},  {0.0f, -2.7f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " then " << c.then);
        // Six quiet updates are more than the five that drop a bend, so each case starts free; the
        // assert checks it.
        for (int i = 0; i < 6; ++i)
            tuft->Update(kDt);
        ASSERT_EQ(tuft->TouchingClip(), nullptr);
        tuft->OnTouchWith(c.start, a);
        tuft->Update(kDt);
        tuft->OnTouchWith(c.then, a);
        tuft->Update(kDt);
        EXPECT_EQ(tuft->TouchingClip() != nullptr, c.held);
        EXPECT_TRUE(Finite(*tuft));
    }
    // Reports carry the tuft's index in the item ring, so the tag picks this tuft's bend and
    // release out of the level's events.
    const auto events = harness_->TakeEvents();
    const std::string tag = "tuft " + std::to_string(k) + " ";
    EXPECT_FALSE(Containing(events, tag + "bent by a").empty());
    EXPECT_FALSE(Containing(events, tag + "free").empty());
}

// Of two reports in one frame, the smaller offset wins: b at -0.5 beats a at 0.8 and sets its own
// start (-1.33) and offset. Later reports from a mark the grass as touched, so FramesSinceTouch
// stays 0 and b's bend never times out, yet they change neither the body nor the offset. While
// touched, the main blade may turn up to 2.5° per frame.
TEST_F(GrassTest, TheNearerBodyTakesTheBendAndTheFartherOnlyKeepsTheBladesQuick) {
    OpenStrip(0, "true");
    auto tuft = Tuft(GrassyMiddle());
    ASSERT_TRUE(tuft);
    auto a = Object("a");
    auto b = Object("b");
    tuft->OnTouchWith(0.8f, a);
    tuft->OnTouchWith(-0.5f, b);
    EXPECT_EQ(tuft->TouchingClip(), b);
    EXPECT_FLOAT_EQ(tuft->TouchStart(), -1.3333334f);
    EXPECT_FLOAT_EQ(tuft->TouchOffset(), -0.5f);
    tuft->Update(kDt);
    // The farther body reports every frame: the bend stays b's and, the grass being touched, it
    // does not time out.
    for (int i = 0; i < 10; ++i) {
        tuft->OnTouchWith(0.7f, a);
        EXPECT_TRUE(tuft->Touched());
        const float before = tuft->MainGrass()->Rotation();
        tuft->Update(kDt);
        EXPECT_LE(std::abs(tuft->MainGrass()->Rotation() - before) * kDegrees, 2.5f + 1e-4f);
    }
    EXPECT_EQ(tuft->TouchingClip(), b);
    EXPECT_FLOAT_EQ(tuft->TouchOffset(), -0.5f);
    EXPECT_EQ(tuft->FramesSinceTouch(), 0);
    // Five quiet updates free it; then a's report takes over.
    for (int i = 0; i < 5; ++i)
        tuft->Update(kDt);
    EXPECT_EQ(tuft->TouchingClip(), nullptr);
    tuft->OnTouchWith(0.7f, a);
    EXPECT_EQ(tuft->TouchingClip(), a);
}

// Zero wind and 200 settling updates give a steady rest angle. The nearer report (-0.5) wins over
// -1.0, whose side set the start to -1.33, so d = 0.83. The first update turns the blade the full
// 2.5° backward. Settled, bend = -min(0.83 × 0.5, 1) × π/6 = -0.218 rad (-12.5°), so the main
// blade ends 1.5 × bend (-18.75°) from rest and the small blades 2 × bend (-25°).
TEST_F(GrassTest, ABendLeansTheBladesAwayFromTheBodyAtTheTouchedSpeeds) {
    OpenStrip(0, "true");
    auto tuft = Tuft(GrassyMiddle());
    ASSERT_TRUE(tuft);
    Level().Registry().One<WindManager>()->SetStrength(0.0f);
    auto a = Object("a");
    for (int i = 0; i < 200; ++i)
        tuft->Update(kDt);
    const float rest = tuft->MainGrass()->Rotation();
    const float restSmall = tuft->SmallAngle();
    // A body in front (offset -0.5 from a start of -1.33: d = 0.83) bends the tuft backward.
    tuft->OnTouchWith(-1.0f, a);
    tuft->OnTouchWith(-0.5f, a);
    const float first = tuft->MainGrass()->Rotation();
    tuft->Update(kDt);
    EXPECT_NEAR((first - tuft->MainGrass()->Rotation()) * kDegrees, 2.5f, 1e-3f);
    for (int i = 0; i < 200; ++i) {
        tuft->OnTouchWith(-0.5f, a);
        tuft->Update(kDt);
    }
    const float bend = -std::min(0.8333334f * 0.5f, 1.0f) * 0.52359879f;
    EXPECT_NEAR(tuft->MainGrass()->Rotation(), rest + 1.5f * bend, 1e-3f);
    EXPECT_NEAR(tuft->SmallAngle(), restSmall + 2.0f * bend * kDegrees, 1e-2f);
}

// The first report of 0 fixes the start at 0. While the same body keeps reporting, later offsets
// of ±0.4 leave that start unchanged. Afterwards, each fly still has a non-zero flee side.
TEST_F(GrassTest, AZeroOffsetHasNoSideAndStaysFinite) {
    OpenStrip(4);
    auto tuft = Tuft(10);
    ASSERT_TRUE(tuft);
    auto a = Object("a");
    for (float offset : {0.0f, 0.0f, 0.4f, -0.4f, 0.0f}) {
        tuft->OnTouchWith(offset, a);
        EXPECT_EQ(tuft->TouchStart(), 0.0f);
        tuft->Update(kDt);
        EXPECT_EQ(tuft->TouchingClip(), a);
        EXPECT_TRUE(Finite(*tuft));
    }
    for (const auto& fly : tuft->Flies()) {
        EXPECT_NE(fly->FleeSide(), 0);
        EXPECT_TRUE(std::isfinite(fly->FlyParticle()->X()) && std::isfinite(fly->FlyParticle()->Y()));
    }
}

// A positive side sends the flies to -1, with a scare time from 0.5 up to 2.5 s. A second scare
// from the other side keeps the side first set but renews a time cut to 0.1 back to at least 0.5.
TEST_F(GrassTest, ScaringSetsTheFleeSideOnceAndRenewsTheTime) {
    OpenStrip(0);
    auto tuft = Tuft(GrassyMiddle());
    ASSERT_TRUE(tuft);
    ASSERT_EQ(tuft->Flies().size(), 2u);
    tuft->ScareFlyes(0.5f);
    for (const auto& fly : tuft->Flies()) {
        EXPECT_EQ(fly->FleeSide(), -1);
        EXPECT_GE(fly->ScareTime(), 0.5f);
        EXPECT_LT(fly->ScareTime(), 2.5f);
        fly->SetScareTime(0.1f);
    }
    tuft->ScareFlyes(-0.5f);
    for (const auto& fly : tuft->Flies()) {
        EXPECT_EQ(fly->FleeSide(), -1);
        EXPECT_GE(fly->ScareTime(), 0.5f);
    }
}

// A replay that draws nothing skips the blades' sway and the flies' flight, but not what is reported:
// a bend and its end, and a scare, which reports only when a fly has finished fleeing from the last.
TEST_F(GrassTest, ATuftThatNothingDrawsReportsWhatADrawnOneReports) {
    // Reports are indexed by the bool, so 0 is the undrawn pass and 1 the drawn one. Both passes
    // use the same seed, so the scare times match. Touches in frames 0–2 and 200–203 make two
    // bends, hence exactly two "free" reports.
    std::vector<std::string> reports[2];
    std::string name;
    for (const bool drawn : {true, false}) {
        tarvel2d::Maths::Seed(63);
        OpenStrip(0);
        tarvel2d::Tarvel2DGame::Instance()->SetDrawn(drawn);
        auto tuft = Tuft(GrassyMiddle());
        ASSERT_TRUE(tuft);
        // GrassyMiddle finds the same tuft in both passes, so the name is the same.
        name = "tuft " + std::to_string(GrassyMiddle()) + " ";
        auto a = Object("a");
        for (int frame = 0; frame < 360; ++frame) {
            if (frame < 3 || (frame >= 200 && frame < 204))
                tuft->OnTouchWith(0.5f, a);
            // Every 1.5 s, from either side; a scare lasts 0.5 to 2.5 s.
            if (frame % 45 == 20)
                tuft->ScareFlyes(frame % 90 == 20 ? 1.0f : -1.0f);
            for (std::string& event : Frames(1))
                reports[drawn].push_back(std::move(event));
        }
        // Drawing is turned back on so the tests that follow draw.
        tarvel2d::Tarvel2DGame::Instance()->SetDrawn(true);
    }
    EXPECT_GE(Containing(reports[true], name + "flies flee").size(), 3u);
    EXPECT_EQ(Containing(reports[true], name + "free").size(), 2u);
    EXPECT_EQ(reports[false], reports[true]);
}

TEST_F(GrassTest, FliesKeepOffEnergiesInTheGrassOnTheirOwnSideWhateverTheWindOrAScare) {
    // Two energies 27 pixels over the strip's grass, as the pack lays them on a floor, 75 pixels
    // apart: flies start within reach of both and between them.
    const Vector2 energies[] = {Vector2(7.0f, 10.9f), Vector2(9.5f, 10.9f)};
    // Dividing the energy points by Scale puts them in the flies' particle coordinates. Each fly's
    // clearance is the energy's shown radius plus half the fly's scaled width.
    OpenStrip(0, std::nullopt, {energies[0], energies[1]});
    const float unit = Box2DConfig::DefaultConfig().Scale;
    struct Watched {
        std::shared_ptr<FlyController> Fly;
        float Clearance;
        Vector2 Last;
    };
    std::vector<Watched> flies;
    int tufts = 0;
    for (PlasticineItem* item : Items())
        if (auto tuft = std::dynamic_pointer_cast<GrassController>(item->Part().Grass())) {
            ++tufts;
            for (const auto& fly : tuft->Flies())
                flies.push_back({fly, EnergyBodyClip::ShownRadius + FlyController::HalfWidth * fly->FlyParticle()->ScaleX(),
                                 fly->FlyParticle()->Position()});
        }
    // None is hidden or taken away: the swarm keeps its size.
    EXPECT_EQ(Level().Particles().FlySystem->LiveParticles().size(), static_cast<std::size_t>(tufts) * 2);
    // At least six flies must have a home within 60 of either energy, or the test proves nothing
    // about keeping off them.
    int near = 0;
    for (const Watched& watched : flies)
        near += watched.Fly->Home().X > energies[0].X / unit - 60.0f && watched.Fly->Home().X < energies[1].X / unit + 60.0f;
    ASSERT_GE(near, 6) << "the strip puts flies about the energies";

    // For 900 frames (30 s), a scare every 150 frames alternates sides. In every frame, each fly
    // must stay outside each energy's clearance and move less than 4 from where it was.
    for (int frame = 0; frame < 900; ++frame) {
        // A scare every few seconds, from either side, sends the flies aside and up.
        if (frame % 150 == 40)
            for (PlasticineItem* item : Items())
                if (auto tuft = std::dynamic_pointer_cast<GrassController>(item->Part().Grass()))
                    tuft->ScareFlyes(frame % 300 == 40 ? 1.0f : -1.0f);
        Frames(1);
        for (Watched& watched : flies) {
            const Vector2 at = watched.Fly->FlyParticle()->Position();
            for (const Vector2& energy : energies)
                ASSERT_GE((at - energy / unit).Length(), watched.Clearance - 1e-3f) << "frame " << frame;
            // Round the edge, never a jump across the energy.
            ASSERT_LT((at - watched.Last).Length(), 4.0f) << "frame " << frame;
            watched.Last = at;
        }
    }
}

// Chapter 4 gives one fly per tuft. Two settling frames come first, and no fly is fleeing before
// the press.
TEST_F(GrassTest, APressOnTheGroundScaresTheFliesOfFiveSegments) {
    OpenStrip(4);
    Frames(2);
    const auto items = Items();
    const std::size_t k = 10;
    for (PlasticineItem* item : items) {
        if (auto tuft = std::dynamic_pointer_cast<GrassController>(item->Part().Grass())) {
            for (const auto& fly : tuft->Flies())
                ASSERT_EQ(fly->FleeSide(), 0);
        }
    }
    harness_->SetTouch(1, PressPoint(*items[k]), LevelHarness::TouchPhase::Begin);
    const auto events = Frames(1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto tuft = std::dynamic_pointer_cast<GrassController>(items[i]->Part().Grass());
        if (!tuft)
            continue;
        // Items k-2 to k+2 are scared; i + 2 >= k tests i >= k - 2 without subtracting from an
        // unsigned index.
        const bool scared = i + 2 >= k && i <= k + 2;
        SCOPED_TRACE(i);
        ASSERT_EQ(tuft->Flies().size(), 1u);
        EXPECT_EQ(tuft->Flies()[0]->FleeSide() != 0, scared);
        EXPECT_EQ(Containing(events, "tuft " + std::to_string(i) + " flies flee").size(), scared ? 1u : 0u);
    }
}

// Before its first update, a white tuft places its small blades at -w/2, w/2 and w/2. That update
// adjusts the ends: where the previous or next item has no grass, the blade on that end is lowered
// and drawn at scale 0.4. The third blade never changes.
TEST_F(GrassTest, AWhiteTuftEndsAGrassyRunWithALoweredSmallBlade) {
    OpenStrip(4);
    const auto items = Items();
    // This is -7 × Scale in the segment's units; the division by Scale below turns it into the 7
    // pixels.
    const float lowered = -7.0f * Box2DConfig::DefaultConfig().Scale;
    int ends = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto tuft = std::dynamic_pointer_cast<WhiteGrassController>(items[i]->Part().Grass());
        if (!tuft)
            continue;
        SCOPED_TRACE(i);
        const float w = items[i]->Part().Width();
        EXPECT_FLOAT_EQ(tuft->GetSmallGrassOffset(0), -w / 2);
        EXPECT_FLOAT_EQ(tuft->GetSmallGrassOffset(1), w / 2);
        EXPECT_FLOAT_EQ(tuft->GetSmallGrassOffset(2), w / 2);
        EXPECT_FALSE(tuft->EndsAdjusted());
        tuft->Update(kDt);
        EXPECT_TRUE(tuft->EndsAdjusted());
        const bool before = !items[i]->Previous()->Part().Grass();
        const bool after = !items[i]->Next()->Part().Grass();
        ends += before + after;
        const auto& small = tuft->SmallGrasses();
        EXPECT_FLOAT_EQ(small[0].Offset.X, -w / 2);
        EXPECT_FLOAT_EQ(small[1].Offset.X, w / 2);
        EXPECT_FLOAT_EQ(small[0].Offset.Y, before ? lowered : 0.0f);
        EXPECT_FLOAT_EQ(small[1].Offset.Y, after ? lowered : 0.0f);
        EXPECT_EQ(small[0].Grass->ScaleX() == 0.4f, before);
        EXPECT_EQ(small[1].Grass->ScaleX() == 0.4f, after);
        EXPECT_FLOAT_EQ(small[2].Offset.Y, 0.0f);
        EXPECT_NE(small[2].Grass->ScaleX(), 0.4f);
        // The lowered blade stands 7 pixels lower on the segment from the next update.
        tuft->Update(kDt);
        const Vector2 root =
            items[i]->Part().WorldPoint(-w / 2, tuft->LocalGrassCenter().Y + small[0].Offset.Y) /
            Box2DConfig::DefaultConfig().Scale;
        EXPECT_NEAR(small[0].Grass->X(), root.X, 1e-3f);
        EXPECT_NEAR(small[0].Grass->Y(), root.Y, 1e-3f);
    }
    // The strip's runs of grass have at least two ends in all.
    EXPECT_GE(ends, 2);
}

// The phase is set so that the tuft samples sine = wave. The cases show a wind share of strength ×
// (wave + 1)/2; for example, -1 × (0 + 1)/2 = -0.5. The blade settles at the body angle + MinAngle
// + Range × share + BaseAngle. With negative strength, it leans below the minimum.
TEST_F(GrassTest, TheWindLeansTuftsFromTheirMinimumOnTheStrengthsSide) {
    struct Case {
        float strength;
        float wave; // the sine the tuft samples
        float windShare;
    };
    const Case cases[] = {{0.0f, 1.0f, 0.0f},
                          {0.0f, -1.0f, 0.0f},
                          {-1.0f, 1.0f, -1.0f},
                          {-1.0f, 0.0f, -0.5f},
                          {1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "strength " << c.strength << " wave " << c.wave);
        OpenStrip(0, "true");
        auto tuft = Tuft(GrassyMiddle());
        ASSERT_TRUE(tuft);
        const auto& wind = Level().Registry().One<WindManager>();
        wind->SetStrength(c.strength);
        wind->SetPhase(std::asin(c.wave) - tuft->Wind().Phase);
        for (int i = 0; i < 300; ++i)
            tuft->Update(kDt);
        const float angle = tuft->Part().Body()->GetAngle();
        const float expected =
            angle + tuft->Wind().MinAngle + tuft->Wind().Range * c.windShare + tuft->BaseAngle();
        EXPECT_NEAR(tuft->MainGrass()->Rotation(), expected, 1e-4f);
        EXPECT_NEAR(tuft->SmallAngle(), expected * kDegrees, 1e-2f);
        if (c.strength < 0.0f && c.windShare < 0.0f) {
            EXPECT_LT(tuft->MainGrass()->Rotation(), angle + tuft->Wind().MinAngle + tuft->BaseAngle());
        }
    }
}

// The main blade stands at the segment's local point (0, 0.58333331) and the small blades at their
// offsets from it; all are divided by Scale into the blades' coordinates. No small blade sits
// farther out than the segment's width.
TEST_F(GrassTest, TheTuftRidesOnItsSegment) {
    OpenStrip(0, "true");
    auto tuft = Tuft(GrassyMiddle());
    ASSERT_TRUE(tuft);
    tuft->Update(kDt);
    const float scale = Box2DConfig::DefaultConfig().Scale;
    const Vector2 root = tuft->Part().WorldPoint(0.0f, 0.58333331f) / scale;
    EXPECT_NEAR(tuft->MainGrass()->X(), root.X, 1e-3f);
    EXPECT_NEAR(tuft->MainGrass()->Y(), root.Y, 1e-3f);
    for (const GrassAndPosition& small : tuft->SmallGrasses()) {
        const Vector2 p = tuft->Part().WorldPoint(small.Offset.X, 0.58333331f + small.Offset.Y) / scale;
        EXPECT_NEAR(small.Grass->X(), p.X, 1e-3f);
        EXPECT_NEAR(small.Grass->Y(), p.Y, 1e-3f);
        EXPECT_LE(std::abs(small.Offset.X), tuft->Part().Width());
    }
}

} // namespace
} // namespace lumbrix::test
