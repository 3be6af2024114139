// Scenery plants in running levels: the cactus's style look on its body, the leaf's swing, the fur
// bending away from what touches a rotator, and level lianas hanging from their anchor.

#include "tests/objects/scenery/PlantsFixture.h"

#include "content/levels/LevelFileError.h"
#include "engine/scene/Sprite.h"
#include "objects/fur/FurBodyClip.h"
#include "objects/scenery/plants/LianaData.h"
#include "objects/scenery/plants/LianaSprite.h"

#include <box2d/box2d.h>

#include <cmath>

namespace lumbrix::test {
namespace {

// Used for conversions between degrees and radians.
constexpr float PlantsPi = 3.1415927f;

// Unlike the foreground helper, this keeps the chapter folder in the name. A node that is not a
// sprite, or has no sprite data, gives "-".
std::string SpritePath(const std::shared_ptr<tarvel2d::Node>& view) {
    auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(view);
    return sprite && sprite->SpriteData() ? sprite->SpriteData()->Name() : "-";
}

// Open drops the previous harness before building the next, so two levels never exist at once.
// Each level is written to a temporary folder as "level1090iPhone.xml" and stepped at 1/60 s.
class PlantsTest : public ::testing::Test {
protected:
    void Open(const PlantLevel& level, std::optional<int32_t> chapter = std::nullopt) {
        harness_.reset();
        harness_ = MakeHarness(level.Write(folder_.Path(), "level1090iPhone.xml"), 1.0f / 60.0f, chapter);
    }
    // Plays until the current frame plus count and returns the events seen along the way.
    std::vector<std::string> Frames(int32_t count) { return Play(*harness_, harness_->Frame() + count); }
    template <class T> std::shared_ptr<T> Object(const std::string& id) { return DeviceOf<T>(*harness_, id); }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
};

TEST_F(PlantsTest, TheCactusTakesItsStylesClipBehindTheObjectsAndKeepsItOnItsBody) {
    struct Case {
        int32_t Chapter;
        const char* Expected;
    };
    // Chapters 0 and 2 fall back to the chapter4 picture. Chapters 1, 4 and 6 take styled pictures
    // from their own chapter folders.
    for (const Case& c : {Case{0, "chapter4/McKaktusView0"}, Case{1, "chapter2/McKaktusView0Black"},
                          Case{2, "chapter4/McKaktusView0"}, Case{4, "chapter5/McKaktusView0_5"},
                          Case{6, "chapter6/McKaktusView0_6"}}) {
        SCOPED_TRACE(c.Chapter);
        Open(PlantLevel().Cactus("k1", 400, 200), c.Chapter);
        auto cactus = Object<KaktusBodyClip>("k1");
        ASSERT_NE(cactus, nullptr);
        // Here the styled picture replaces the clip itself, not a separate view.
        const std::shared_ptr<tarvel2d::Node>& view = cactus->Clip();
        EXPECT_EQ(SpritePath(view), c.Expected);
        ASSERT_NE(view->Parent(), nullptr);
        EXPECT_EQ(view->Parent(), harness_->Level().ContentNode().get());
        EXPECT_EQ(view->Layer(), KaktusBodyClip::Layer);
        // Only one picture of the cactus is in the scene.
        int32_t cacti = 0;
        for (const auto& child : harness_->Level().ContentNode()->Children())
            cacti += SpritePath(child).find("McKaktusView") != std::string::npos ? 1 : 0;
        EXPECT_EQ(cacti, 1);

        // The view drawn, the replacement included, follows the body.
        b2Body* body = harness_->BodyOf("k1");
        // The body is placed in physics units of 30 px, so (500/30, 250/30) should put the view at
        // (500, 250) px and turned by 0.5 rad after one frame.
        body->SetTransform(b2Vec2(500.0f / 30.0f, 250.0f / 30.0f), 0.5f);
        Frames(1);
        EXPECT_NEAR(view->Position().X, 500.0f, 1e-2f);
        EXPECT_NEAR(view->Position().Y, 250.0f, 1e-2f);
        EXPECT_NEAR(view->Rotation(), 0.5f, 1e-5f);
    }
}

TEST_F(PlantsTest, ALeafSwingsAboutItsPlacedAngleOnlyAsFarAsItsOffset) {
    // "still" has a speed but no offset, so it never moves. "swing" may go 10 degrees either side
    // of its placed 30.
    Open(PlantLevel()
             .Leaf("still", 300, 400, 30, {{"rotationSpeed", "90"}})
             .Leaf("swing", 600, 400, 30, {{"rotationSpeed", "90"}, {"angleOffset", "10"}}));
    auto still = Object<LeafBodyClip>("still");
    auto swing = Object<LeafBodyClip>("swing");
    ASSERT_NE(still, nullptr);
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(still->Body(), nullptr);
    const float placed = still->Clip()->Rotation();
    // The level's 30 degrees turn the view clockwise.
    EXPECT_NEAR(placed, -30.0f * PlantsPi / 180.0f, 1e-6f);
    // The base rotation is kept in degrees, already turned negative. The level's speed of 90
    // becomes a swing speed of 3.
    EXPECT_NEAR(swing->BaseRotation(), -30.0f, 1e-4f);
    EXPECT_NEAR(swing->Swing().Speed(), 3.0f, 1e-6f);

    float lowest = 1000.0f;
    float highest = -1000.0f;
    // 240 frames at 1/60 s are the four seconds the bounds rely on.
    for (int32_t frame = 0; frame < 240; ++frame) {
        Frames(1);
        EXPECT_EQ(still->Clip()->Rotation(), placed);
        const float degrees = swing->Clip()->Rotation() * 180.0f / PlantsPi;
        lowest = std::min(lowest, degrees);
        highest = std::max(highest, degrees);
    }
    // Four seconds at 3 radians a second pass both ends.
    EXPECT_GE(lowest, -40.0f - 1e-3f);
    EXPECT_LE(highest, -20.0f + 1e-3f);
    EXPECT_LT(lowest, -39.5f);
    EXPECT_GT(highest, -20.5f);
}

// The strands of a rotator that bend, and their bends, after one frame with the balls given.
class FurBendTest : public PlantsTest {
protected:
    // Adds rotator "r1" at (500, 400), 60 px in radius, plays one frame, and keeps that frame's
    // events for the checks.
    std::shared_ptr<RotatorBodyClip> Touched(PlantLevel level) {
        Open(level.Rotator("r1", 500, 400));
        events_ = Frames(1);
        return Object<RotatorBodyClip>("r1");
    }
    // Returns the indices of strands whose bend is not exactly zero.
    static std::vector<int> BentStrands(const FurBodyClip& fur) {
        std::vector<int> bent;
        for (std::size_t i = 0; i < fur.Strands().size(); ++i)
            if (fur.Strands()[i].Bend() != 0.0f)
                bent.push_back(static_cast<int>(i));
        return bent;
    }

    std::vector<std::string> events_;
};

// A ball against the rotator's rim just above its seam (angle 0 of the unturned wheel).
PlantLevel& BallAtSeam(PlantLevel& level, const Attributes& settings) {
    // The ball's centre is 79 px from the wheel's centre, with a 60 px wheel radius and a 20 px
    // ball radius, so they overlap by 1 px. At 0.1 rad this puts the ball near (578.6, 407.9).
    const float a = 0.1f;
    const float d = 60.0f + 20.0f - 1.0f;
    return level.Ball("ball", 500 + d * std::cos(a), 400 + d * std::sin(a), 20, settings);
}

TEST_F(FurBendTest, AContactAtAngleZeroBendsTheSixStrandsAroundTheSeamAwayFromIt) {
    PlantLevel level;
    auto rotator = Touched(BallAtSeam(level, {{"clipType", "StoneBodyClip"}}));
    ASSERT_NE(rotator, nullptr);
    // With 26 strands, the contact reaches strands 0 to 3 on one side of the seam and strands 24
    // and 25 on the other.
    const int n = 26;
    ASSERT_EQ(rotator->Strands().size(), static_cast<std::size_t>(n));
    EXPECT_EQ(BentStrands(*rotator), (std::vector<int>{0, 1, 2, 3, n - 2, n - 1}));
    // Strands above the contact lean on up, those below it down, the nearest the most.
    const auto& strands = rotator->Strands();
    EXPECT_LT(strands[0].Bend(), 0.0f);
    EXPECT_GT(strands[1].Bend(), 0.0f);
    EXPECT_GT(strands[1].Bend(), strands[2].Bend());
    EXPECT_GT(strands[2].Bend(), strands[3].Bend());
    EXPECT_LT(strands[n - 1].Bend(), 0.0f);
    EXPECT_LT(strands[n - 1].Bend(), strands[n - 2].Bend());
    // Three steps away the bend is one step's worth (the contact lies 0.1 past the seam).
    const float step = rotator->StrandStep();
    // The contact reaches four steps from itself. Strand 3 lies 3·step − 0.1 from it, so the
    // remaining (step + 0.1) is scaled by 1.3.
    EXPECT_NEAR(strands[3].Bend(), (4.0f * step - (3.0f * step - 0.1f)) * 1.3f, 2e-3f);
    EXPECT_EQ(Matching(events_, "fur r1 bent by ball").size(), 1u);
    // A ball that stays in touch is not reported again.
    EXPECT_TRUE(Matching(Frames(2), "fur r1").empty());
}

TEST_F(FurBendTest, SensorsAndBodiesWithoutAnObjectBendNothing) {
    // The first ball has no clip type, so it has no object. The second has an object but is a
    // sensor.
    for (const Attributes& settings :
         {Attributes{}, Attributes{{"clipType", "StoneBodyClip"}, {"sensor", "true"}}}) {
        SCOPED_TRACE(settings.size());
        PlantLevel level;
        auto rotator = Touched(BallAtSeam(level, settings));
        ASSERT_NE(rotator, nullptr);
        b2Body* rotatorBody = rotator->Body();
        // A non-empty contact list proves the ball touches the wheel, so an unbent fur here is not
        // just the absence of contact.
        ASSERT_NE(rotatorBody->GetContactList(), nullptr) << "the ball must overlap the wheel";
        EXPECT_TRUE(BentStrands(*rotator).empty());
        EXPECT_TRUE(Matching(events_, "fur r1").empty());
    }
}

TEST_F(FurBendTest, WhereTwoContactsReachOneStrandTheLaterContactsBendHolds) {
    PlantLevel level;
    // No ball is added; contacts are fed in directly through AddContactAngle.
    auto rotator = Touched(level);
    ASSERT_NE(rotator, nullptr);
    const float step = rotator->StrandStep();
    rotator->AddContactAngle(0.1f);
    const float alone = rotator->Strands()[5].Bend();
    // Strand 5 lies beyond the reach of a contact at 0.1.
    EXPECT_EQ(alone, 0.0f);
    // This second contact, two steps further on, reaches strand 5 and passes strand 1 on its other
    // side.
    rotator->AddContactAngle(2.0f * step + 0.1f);
    // Strand 1 stands between the two contacts: it leans away from the second, the later one.
    EXPECT_LT(rotator->Strands()[1].Bend(), 0.0f);
    EXPECT_NE(rotator->Strands()[5].Bend(), 0.0f);
}

// Converts physics units to pixels at 30 px per unit.
std::vector<tarvel2d::Vector2> Pixels(const std::vector<tarvel2d::Vector2>& units) {
    std::vector<tarvel2d::Vector2> pixels;
    for (const tarvel2d::Vector2& p : units)
        pixels.push_back(p * 30.0f);
    return pixels;
}

TEST_F(PlantsTest, ALianaHangsFromTheBodyUnderItsFirstPointAndFollowsIt) {
    // The liana's first point, 40 px right of the wheel's centre, lies inside the 60 px wheel, so
    // the liana hangs from r1.
    Open(PlantLevel()
             .Rotator("r1", 500, 400)
             .Liana("l1", {{540, 400}, {560, 300}, {560, 200}}, {{"width", "6"}}));
    std::vector<std::string> events = Frames(1);
    auto liana = Object<LianaBodyClip>("l1");
    ASSERT_NE(liana, nullptr);
    EXPECT_EQ(Matching(events, "liana l1 hangs from r1 with 3 points").size(), 1u);
    EXPECT_EQ(liana->Liana()->AnchorBody(), harness_->BodyOf("r1"));
    EXPECT_EQ(liana->WidthPixels(), 6.0f);
    ASSERT_NE(liana->Sprite(), nullptr);
    EXPECT_EQ(liana->Sprite()->Parent(), harness_->Level().ContentNode().get());
    EXPECT_EQ(liana->Sprite()->Layer(), LianaBodyClip::Layer);
    EXPECT_EQ(liana->Sprite()->NeckColor(), tarvel2d::Color(50, 50, 50));
    // Three points give eight pairs, the same count the strip builds on its own.
    EXPECT_EQ(liana->Sprite()->Pairs().size(), 8u);

    // A quarter turn of the wheel carries the ends round with it; the middle sways near its place.
    b2Body* wheel = harness_->BodyOf("r1");
    // Turning by π/2 takes each offset (x, y) to (−y, x). The first point's (40, 0) goes to (0,
    // 40), giving (500, 440), and the last point's (60, −200) goes to (200, 60), giving (700,
    // 460).
    wheel->SetTransform(wheel->GetPosition(), PlantsPi / 2.0f);
    Frames(1);
    const std::vector<tarvel2d::Vector2> p = Pixels(liana->Points());
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0].X, 500.0f, 1e-2f);
    EXPECT_NEAR(p[0].Y, 440.0f, 1e-2f);
    EXPECT_NEAR(p[2].X, 700.0f, 1e-2f);
    EXPECT_NEAR(p[2].Y, 460.0f, 1e-2f);
    // The middle point's (60, −100) would turn to (600, 460); it may sway up to 15 px from there.
    EXPECT_LE((p[1] - tarvel2d::Vector2(600.0f, 460.0f)).Length(), 15.0f + 1e-2f);
}

TEST_F(PlantsTest, ALianaWithFewerThanTwoPointsFailsTheLoadNamingTheFileAndTheItem) {
    // Zero points and one point must both be rejected at load.
    for (std::size_t count : {0u, 1u}) {
        SCOPED_TRACE(count);
        const std::vector<tarvel2d::Vector2> points(count, tarvel2d::Vector2(300, 300));
        const std::string file =
            PlantLevel().Liana("vine7", points).Write(folder_.Path(), "level1091iPhone.xml");
        try {
            // If no exception is thrown, the load itself counts as the failure.
            MakeHarness(file);
            ADD_FAILURE() << "the level loaded";
        } catch (const std::exception& error) {
            // The description must name the file, the item's id in single quotes and the "points"
            // list.
            const std::string text = LevelFileError::Describe(error);
            EXPECT_NE(text.find("level1091iPhone.xml"), std::string::npos) << text;
            EXPECT_NE(text.find("'vine7'"), std::string::npos) << text;
            EXPECT_NE(text.find("points"), std::string::npos) << text;
        }
    }
}

} // namespace
} // namespace lumbrix::test
