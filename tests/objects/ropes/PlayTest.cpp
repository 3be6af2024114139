// Playing with ropes: grabbing and dragging the end, joining and releasing, the snap window, strong
// ropes straining and snapping, the eye tap, the start joint while dragging, the movable start and
// the background creature.

#include "tests/objects/ropes/RopesFixture.h"

#include "engine/scene/Sprite.h"
#include "objects/eyes/MonsterEye.h"
#include "objects/hero/BlackTail.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/ropes/BackSnotBodyClip.h"
#include "objects/ropes/LongNeckSprite.h"
#include "objects/ropes/MovableSnotEye.h"
#include "objects/ropes/SnotEye.h"
#include "objects/ropes/SnotPoint.h"
#include "objects/ropes/StrongSnotBodyClip.h"

#include <box2d/b2_revolute_joint.h>

#include <algorithm>
#include <cmath>

namespace lumbrix::test {
namespace {

using Phase = LevelHarness::TouchPhase;
using tarvel2d::Vector2;

// Sample level 1020: a finger goes down at (300, 445) on frame 120, moves to (520, 300) on frame
// 122 and lifts there on frame 124. This carries the rope's end onto the hero, where it must join
// with the hero counting one rope.
TEST_F(RopesTest, TheEndIsDraggedOntoTheHeroAndTheEyeTapLetsItGoWithTheSwingKept) {
    harness = MakeHarness(SampleLevel(1020));
    Play(*harness, 119);
    // Each entry runs its action on the frame it names, and Play hands back the events logged
    // while playing.
    std::vector<std::string> events = Play(*harness, 124,
                                           {{120,
                                             [&] {
                                                 harness->SetTouch(1, {300, 445}, Phase::Begin);
                                             }},
                                            {122,
                                             [&] {
                                                 harness->SetTouch(1, {520, 300}, Phase::Move);
                                             }},
                                            {124, [&] {
                                                 harness->SetTouch(1, {520, 300}, Phase::End);
                                             }}});
    EXPECT_EQ(Matching(events, "rope grabbed").size(), 1u);
    EXPECT_EQ(Matching(events, "rope joined HeroBodyClip RopeCount 1").size(), 1u);
    auto rope = Object<SnotBodyClip>("rope");
    auto hero = Object<HeroBodyClip>("hero");
    ASSERT_TRUE(rope && hero);
    ASSERT_TRUE(rope->Joined());
    EXPECT_EQ(hero->RopeCount(), 1);
    // The link joint's second body must be the hero's.
    EXPECT_EQ(rope->LinkJoint().Get()->GetBodyB(), hero->Body());
    EXPECT_EQ(rope->EndPosition(), At(hero->Body())) << "the end is where it holds the hero";

    // A touch on the joined end is refused; only the eye lets go.
    Play(*harness, 299);
    // EndPosition is in physics units; multiplying by RopeUnit gives the touch coordinates the
    // harness takes.
    const Vector2 end = rope->EndPosition() * RopeUnit;
    events = Play(*harness, 301,
                  {{300, [&] { harness->SetTouch(2, end, Phase::Begin); }},
                   {301, [&] { harness->SetTouch(2, end, Phase::End); }}});
    // The touch on the joined end began and ended on frames 300 and 301, yet the rope stays
    // joined.
    EXPECT_TRUE(rope->Joined());
    // The hero's velocity is read before the tap on the eye at (300, 600), which begins on frame
    // 302 and ends on 304.
    const b2Vec2 before = hero->Body()->GetLinearVelocity();
    events = Play(*harness, 304,
                  {{302,
                    [&] {
                        harness->SetTouch(1, {300, 600}, Phase::Begin);
                    }},
                   {304, [&] {
                        harness->SetTouch(1, {300, 600}, Phase::End);
                    }}});
    EXPECT_EQ(Matching(events, "rope released HeroBodyClip RopeCount 0").size(), 1u);
    EXPECT_FALSE(rope->Joined());
    EXPECT_EQ(hero->RopeCount(), 0);
    Frames(1);
    const b2Vec2 after = hero->Body()->GetLinearVelocity();
    EXPECT_GT(before.Length(), 0.5f) << "the hero swings";
    // The dot product check keeps the swing's direction. With a velocity of (2, 0) before, the
    // product is 2 times the new x, and it must beat half of 4, so the new x must be above 1.
    EXPECT_GT(b2Dot(before, after), 0.5f * before.LengthSquared()) << "and keeps its swing";
}

// Both ropes hang 3 units from y 18 to y 15, and the end is dragged to (34, 2), far out of reach.
// A plain rope's end stops at 2.6 times the rope length, 7.8 units from the start; a strong rope's
// stops at 1.0 times, 3 units.
TEST_F(RopesTest, ADraggedEndStaysWithinReachOfTheStart) {
    struct Case {
        const char* Type;
        const char* Class;
        float Reach;
    };
    for (const Case& c :
         {Case{"snot", "SnotBodyClip", 2.6f}, Case{"strongSnot", "StrongSnotBodyClip", 1.0f}}) {
        Open(RopeLevel().Rope(c.Type, {10, 18}, {10, 15}, {{"id", "rope"}, {"clipType", c.Class}}));
        Frames(10);
        auto rope = Object<SnotBodyClip>("rope");
        ASSERT_NE(rope, nullptr);
        Touch(At(rope->Body()), Phase::Begin);
        std::vector<std::string> events = Frames(1);
        EXPECT_EQ(Matching(events, "rope grabbed").size(), 1u) << c.Type;
        // While dragged, the end body is static, and letting go turns it back to dynamic.
        EXPECT_EQ(rope->Body()->GetType(), b2_staticBody);
        Touch({34, 2}, Phase::Move);
        Frames(30);
        const float distance = (At(rope->Body()) - At(rope->Data()->StartBody())).Length();
        EXPECT_NEAR(distance, c.Reach * rope->Length(), 0.05f) << c.Type;
        Touch({34, 2}, Phase::End);
        Frames(1);
        EXPECT_EQ(rope->Body()->GetType(), b2_dynamicBody);
        EXPECT_FALSE(rope->Dragging());
    }
}

// The end is dragged 2 units right of the start and let go. The friend is then moved 1.6 units
// beside the end, 6 frames after letting go in one run and 30 in the other, and only the 6-frame
// run joins.
TEST_F(RopesTest, ALinkableReachedWithinAThirdOfASecondAfterLettingGoIsJoined) {
    for (int delay : {6, 30}) {
        Open(RopeLevel()
                 .Floor()
                 .Rope("snot", {15, 10}, {15, 6}, {{"id", "rope"}, {"clipType", "SnotBodyClip"}})
                 .Circle({25, 2.5f}, 0.5f,
                         {{"id", "friend"}, {"dynamic", "true"}, {"clipType", "TestLinkable"}}));
        Frames(10);
        auto rope = Object<SnotBodyClip>("rope");
        Touch(At(rope->Body()), Phase::Begin);
        Frames(1);
        Touch({17, 3}, Phase::Move);
        Frames(20);
        Touch({17, 3}, Phase::End);
        Frames(1);
        ASSERT_FALSE(rope->Joined()) << "the friend is 8 units away";
        Frames(delay - 1);
        b2Body* friendBody = Body("friend");
        const Vector2 beside = At(rope->Body()) + Vector2(1.6f, 0);
        harness->Step([&] { World().SetTransform(friendBody, beside, 0); });
        Frames(2);
        EXPECT_EQ(rope->Joined(), delay == 6) << "let go " << delay << " frames before";
    }
}

// Linkables a at (20, 10) and b at (21.5, 10) are dynamic. off is dynamic but disabled, and fixed
// is static; each lies closer to one probe point than a does.
TEST_F(RopesTest, TheClosestEnabledMovingLinkableIsTheDragTarget) {
    Open(RopeLevel()
             .Rope("snot", {10, 18}, {10, 15}, {{"id", "rope"}, {"clipType", "SnotBodyClip"}})
             .Circle({20, 10}, 0.4f, {{"id", "a"}, {"dynamic", "true"}, {"clipType", "TestLinkable"}})
             .Circle({21.5f, 10}, 0.4f, {{"id", "b"}, {"dynamic", "true"}, {"clipType", "TestLinkable"}})
             .Circle({20.8f, 11}, 0.4f,
                     {{"id", "off"}, {"dynamic", "true"}, {"clipType", "TestLinkable"}, {"disabled", "true"}})
             .Circle({20.8f, 9}, 0.4f, {{"id", "fixed"}, {"clipType", "TestLinkable"}}));
    auto rope = Object<SnotBodyClip>("rope");
    ASSERT_NE(rope, nullptr);
    struct Case {
        Vector2 Point;
        const char* Wanted;
    };
    // (20.6, 10) is 0.6 from a and 0.9 from b, so a wins, and (20.9, 10) reverses that for b.
    // (20.3, 10.9) is about 0.51 from off and (20.3, 9.1) about 0.51 from fixed, but neither may
    // be chosen, so both fall to a at about 0.95. (25, 10) reaches none and keeps the point
    // itself.
    for (const Case& c : {Case{{20.6f, 10}, "a"}, Case{{20.9f, 10}, "b"}, Case{{20.3f, 10.9f}, "a"},
                          Case{{20.3f, 9.1f}, "a"}, Case{{25, 10}, nullptr}}) {
        const BodyAndPoint target = rope->GetDragTarget(c.Point);
        if (c.Wanted == nullptr) {
            EXPECT_EQ(target.Body, nullptr);
            EXPECT_EQ(target.Point, c.Point);
        } else {
            EXPECT_EQ(target.Body, Body(c.Wanted)) << c.Point.X << "," << c.Point.Y;
            EXPECT_EQ(target.Point, At(Body(c.Wanted))) << "the linkable's centre";
        }
    }
}

TEST_F(RopesTest, AStrongRopeSnapsAfterTimeOverstretchedOrAtOnceBeyondTwiceItsLength) {
    // 3.6 units in 6 parts of 0.6: L0 = 3, the threshold 4, the break length 6.
    struct Case {
        float HoldAt;
        int MinFrames;
        int MaxFrames;
    };
    // Held toward y 7.4, the rope must stretch past the threshold of 4, yet stay short of 6, and
    // survive 36 to 60 frames. Held toward y 2.0, it must snap within the first frame.
    for (const Case& c : {Case{7.4f, 36, 60}, Case{2.0f, 0, 1}}) {
        Open(RopeLevel()
                 .Rope("strongSnot", {10, 15}, {10, 11.4f},
                       {{"id", "rope"}, {"clipType", "StrongSnotBodyClip"}})
                 .Box({10, 11}, 1, 1, {{"id", "weight"}, {"dynamic", "true"}, {"clipType", "TestLinkable"}}));
        auto rope = Object<StrongSnotBodyClip>("rope");
        ASSERT_NE(rope, nullptr);
        EXPECT_NEAR(rope->InitialDistance(), 3.0f, 1e-3f);
        EXPECT_NEAR(rope->StretchThreshold(), 4.0f, 1e-3f);
        EXPECT_NEAR(rope->BreakLength(), 6.0f, 1e-3f);
        b2Body* weight = Body("weight");
        rope->JoinToPosition(weight, At(weight));
        ASSERT_TRUE(rope->CanRelease()) << "joined to something other than the hero";
        int frames = 0;
        float longest = 0.0f;
        // Each turn holds the weight toward its target for one frame, records the longest stretch
        // seen while still joined, and gives up after 120 frames.
        while (rope->Joined() && frames < 120) {
            HoldFor(weight, {10, c.HoldAt}, 1);
            if (rope->Joined())
                longest = std::max(longest, rope->Stretch());
            ++frames;
        }
        EXPECT_FALSE(rope->Joined()) << "held at " << c.HoldAt;
        EXPECT_GE(frames, c.MinFrames) << "held at " << c.HoldAt << ", longest " << longest;
        EXPECT_LE(frames, c.MaxFrames) << "held at " << c.HoldAt << ", longest " << longest;
        if (c.MinFrames > 0) {
            EXPECT_GT(longest, 4.0f);
            EXPECT_LT(longest, 6.0f);
        }
    }
}

// The hero, a 0.8 circle scaled by half, is given the strong rope as its only one and held at (22,
// 15) for 90 frames, off the ground. The stretch passes the break length, yet the rope holds,
// cannot be released, keeps a tint of 255 and logs no snap.
TEST_F(RopesTest, AnAirborneHerosOnlyStrongRopeNeverSnapsOrReddens) {
    Open(RopeLevel()
             .Rope("strongSnot", {10, 15}, {10, 13}, {{"id", "rope"}, {"clipType", "StrongSnotBodyClip"}})
             .Circle({12, 13}, 0.8f,
                     {{"id", "hero"},
                      {"dynamic", "true"},
                      {"clipType", "HeroBodyClip"},
                      {"viewType", "McHeroBackView"}},
                     RopeLevel::Point("scale", {0.5f, 0.5f})));
    Frames(60);
    auto rope = Object<StrongSnotBodyClip>("rope");
    auto hero = Object<HeroBodyClip>("hero");
    ASSERT_TRUE(rope && hero);
    rope->JoinToPosition(hero->Body(), At(hero->Body()));
    const std::vector<std::string> events = HoldFor(hero->Body(), {22, 15}, 90);
    EXPECT_TRUE(rope->Joined());
    EXPECT_FALSE(hero->OnGround());
    EXPECT_FALSE(rope->CanRelease());
    EXPECT_GT(rope->Stretch(), rope->BreakLength());
    EXPECT_EQ(rope->Tint(), 255.0f);
    EXPECT_TRUE(Matching(events, "rope snapped").empty());
}

// In each run the rope is joined to the friend, and a finger lands on the start at (10, 18), where
// the eye owns it. Sliding 2 units away frees the touch and keeps the rope joined, while moving
// only 0.3 counts as a tap and releases it.
TEST_F(RopesTest, AnEyeTapReleasesButAFingerSlidAwayIsHandedBack) {
    for (bool slide : {true, false}) {
        Open(RopeLevel()
                 .Rope("snot", {10, 18}, {10, 15}, {{"id", "rope"}, {"clipType", "SnotBodyClip"}})
                 .Box({10, 14}, 0.5f, 0.5f,
                      {{"id", "friend"}, {"dynamic", "true"}, {"clipType", "TestLinkable"}}));
        auto rope = Object<SnotBodyClip>("rope");
        rope->JoinToPosition(Body("friend"), At(Body("friend")));
        ASSERT_TRUE(rope->Joined());
        Touch({10, 18}, Phase::Begin);
        std::vector<std::string> events = Frames(1);
        EXPECT_EQ(Matching(events, "touch 1 begin owner SnotEye").size(), 1u) << events.size();
        Touch({slide ? 12.0f : 10.3f, 18}, Phase::Move);
        events = Frames(1);
        EXPECT_EQ(Matching(events, "touch 1 move free").size(), slide ? 1u : 0u);
        Touch({slide ? 12.0f : 10.3f, 18}, Phase::End);
        Frames(1);
        EXPECT_EQ(rope->Joined(), slide) << (slide ? "slid away" : "tapped");
    }
}

// The rope starts 0.5 above a crate's centre, and its end is dragged up to (20, 8). On a dynamic
// crate the start joint is removed for the drag; on a static one it is kept. Either way the rope
// ends pinned to the crate at its start body.
TEST_F(RopesTest, ARopeOnAFreeBodyLosesItsStartJointWhileDraggedAndIsPinnedAgainAfter) {
    for (bool free : {true, false}) {
        Open(RopeLevel()
                 .Floor()
                 .Box({15, 3}, 1, 1,
                      free ? Attributes{{"id", "crate"}, {"dynamic", "true"}} : Attributes{{"id", "crate"}})
                 .Rope("snot", {15, 3.5f}, {19, 3.5f}, {{"id", "rope"}, {"clipType", "SnotBodyClip"}}));
        Frames(20);
        auto rope = Object<SnotBodyClip>("rope");
        ASSERT_EQ(rope->Data()->AnchorBody(), Body("crate"));
        Touch(At(rope->Body()), Phase::Begin);
        Frames(1);
        ASSERT_TRUE(rope->Dragging());
        EXPECT_EQ(rope->JointRemoved(), free);
        EXPECT_EQ(static_cast<bool>(rope->Data()->StartJoint), !free);
        Touch({20, 8}, Phase::Move);
        Frames(20);
        Touch({20, 8}, Phase::End);
        Frames(1);
        auto* pin = rope->Data()->StartJoint.As<b2RevoluteJoint>();
        ASSERT_NE(pin, nullptr) << (free ? "pinned again" : "kept");
        EXPECT_EQ(pin->GetBodyA(), Body("crate"));
        EXPECT_EQ(pin->GetBodyB(), rope->Data()->StartBody());
        // The pin's anchor on the start body must lie at the start body's own position.
        EXPECT_NEAR((ToVector2(pin->GetAnchorB()) - At(rope->Data()->StartBody())).Length(), 0.0f, 1e-3f);
        EXPECT_FALSE(rope->JointRemoved());
    }
}

// Seven ropes hang side by side above the hero, 2 units apart. Joining them one by one must award
// the achievement when the hero holds 6 and again at 7, and releasing the seventh, back down to 6,
// must award it once more.
TEST_F(RopesTest, TheHerosSixthRopeAwardsSpiderAsDoesAReleaseDownToSix) {
    RopeLevel level;
    for (int i = 0; i < 7; ++i)
        level.Rope("snot", {5.0f + 2.0f * static_cast<float>(i), 19},
                   {5.0f + 2.0f * static_cast<float>(i), 16},
                   {{"id", "rope" + std::to_string(i)}, {"clipType", "SnotBodyClip"}});
    level.Circle(
        {12, 12}, 0.8f,
        {{"id", "hero"}, {"dynamic", "true"}, {"clipType", "HeroBodyClip"}, {"viewType", "McHeroBackView"}},
        RopeLevel::Point("scale", {0.5f, 0.5f}));
    Open(level);
    Frames(60);
    auto hero = Object<HeroBodyClip>("hero");
    std::vector<int> awardedAt;
    for (int i = 0; i < 7; ++i) {
        Object<SnotBodyClip>("rope" + std::to_string(i))->JoinToPosition(hero->Body(), At(hero->Body()));
        if (!Matching(harness->TakeEvents(), "achievement spider").empty())
            awardedAt.push_back(hero->RopeCount());
    }
    EXPECT_EQ(awardedAt, (std::vector<int>{6, 7}));
    Object<SnotBodyClip>("rope6")->ReleaseSnot();
    EXPECT_EQ(hero->RopeCount(), 6);
    EXPECT_EQ(Matching(harness->TakeEvents(), "achievement spider").size(), 1u);
}

// The movable rope's own point and the target at (16, 15) are the level's only two rope points. A
// touch on the start at (10, 15) goes to the movable eye, and moving it one unit a frame from x 11
// to x 16 carries the start along.
TEST_F(RopesTest, AMovableStartIsCarriedToAFreeRopePointAndPinnedThere) {
    Open(RopeLevel()
             .Rope("snot", {10, 15}, {10, 12},
                   {{"id", "rope"}, {"clipType", "SnotBodyClip"}, {"movable", "true"}})
             .Circle({16, 15}, 0.5f, {{"id", "point"}, {"clipType", "SnotPoint"}}));
    Frames(5);
    auto rope = Object<SnotBodyClip>("rope");
    auto eye = std::dynamic_pointer_cast<MovableSnotEye>(rope->StartEye());
    auto target = Object<SnotPoint>("point");
    ASSERT_TRUE(rope && eye && target && rope->OwnPoint());
    EXPECT_TRUE(rope->OwnPoint()->Occupied());
    EXPECT_FALSE(target->Occupied());
    EXPECT_EQ(Level().Registry().SnotPoints().size(), 2u);

    Touch({10, 15}, Phase::Begin);
    std::vector<std::string> events = Frames(1);
    EXPECT_EQ(Matching(events, "touch 1 begin owner MovableSnotEye").size(), 1u);
    bool released = false;
    // The listener notes when the rope's own point gives up the start.
    rope->OwnPoint()->Released().AddListener([&released] { released = true; });
    for (float x = 11; x <= 16; x += 1) {
        Touch({x, 15}, Phase::Move);
        Frames(1);
    }
    // While the start is carried, the rope is inactive, and its strip, its start position and its
    // start body move together.
    EXPECT_TRUE(eye->MovingEye());
    EXPECT_FALSE(rope->Active());
    EXPECT_FALSE(rope->Data()->StartJoint) << "no start joint while carried";
    // The strip starts where the eye is, never back at the point the rope was built on.
    const float scale = Box2DConfig::DefaultConfig().Scale;
    const auto stripStart = [&] {
        const NeckPair first = rope->Sprite()->Pairs().front();
        return (first.First + first.Second) / 2.0f * scale;
    };
    const auto eyeAt = [&] { return At(rope->Data()->StartBody()); };
    EXPECT_GT(eyeAt().X, 11.0f) << "the eye is on its way";
    EXPECT_NEAR((stripStart() - eyeAt()).Length(), 0.0f, 1e-2f);
    EXPECT_NEAR((rope->StartPosition() - eyeAt()).Length(), 0.0f, 1e-3f);
    // Within 20 more frames the eye settles on the target point, which becomes occupied as the own
    // point is freed.
    Frames(20);
    EXPECT_EQ(eye->CurrentPoint(), target);
    EXPECT_TRUE(target->Occupied());
    EXPECT_FALSE(rope->OwnPoint()->Occupied());
    EXPECT_TRUE(released);
    // Lifting the finger must log the move once, make the rope active again and pin its start at
    // (16, 15).
    Touch({16, 15}, Phase::End);
    events = Frames(30);
    EXPECT_EQ(Matching(events, "rope start moved").size(), 1u);
    EXPECT_TRUE(rope->Active());
    EXPECT_NEAR((At(rope->Data()->StartBody()) - Vector2(16, 15)).Length(), 0.0f, 1e-3f);
    auto* pin = rope->Data()->StartJoint.As<b2RevoluteJoint>();
    ASSERT_NE(pin, nullptr);
    EXPECT_NEAR((ToVector2(pin->GetAnchorA()) - Vector2(16, 15)).Length(), 0.0f, 1e-2f);
    // Pinned at the new point, the rope is drawn from there alone and swings back towards it.
    Frames(30);
    EXPECT_NEAR((stripStart() - Vector2(16, 15)).Length(), 0.0f, 2e-2f);
    EXPECT_NEAR((rope->BaseClip()->Position() * scale - rope->StartPosition()).Length(), 0.0f, 1e-2f);
    // Every pair's midpoint must lie right of x 13, midway between the old start at 10 and the new
    // one at 16.
    for (const NeckPair& pair : rope->Sprite()->Pairs())
        EXPECT_GT((pair.First + pair.Second).X / 2.0f * scale, 13.0f) << "nothing is drawn near the old point";
}

// A start that can be carried wears a ring of its own in every style, so that it reads apart from a
// fixed start beside it.
TEST_F(RopesTest, ACarriedStartWearsARingInEveryStyleAndAFixedOneAPlainKnob) {
    // Chapters 0 and 4 share the common sprites; chapters 1, 3 and 6 use their own.
    const struct {
        int32_t Chapter;
        const char* Carried;
        const char* Fixed;
    } cases[] = {
        {0, "common/McSnotCarryStart", "common/McSnotStart"},
        {1, "chapter2/McSnotCarryStartBlack", "chapter2/McSnotStartBlack"},
        {3, "chapter4/McSnotCarryStartWhite", "chapter4/McSnotStartWhite"},
        {4, "common/McSnotCarryStart", "common/McSnotStart"},
        {6, "chapter6/McSnotCarryStart_6", "chapter6/McSnotStart_6"},
    };
    for (const auto& c : cases) {
        Open(RopeLevel()
                 .Rope("snot", {10, 15}, {10, 12},
                       {{"id", "carried"}, {"clipType", "SnotBodyClip"}, {"movable", "true"}})
                 .Rope("snot", {20, 15}, {20, 12}, {{"id", "fixed"}, {"clipType", "SnotBodyClip"}}),
             c.Chapter);
        Frames(1);
        // Gives the name of the sprite data behind a rope's base clip, or "-" when the rope, the
        // sprite or its data is absent, so a miss shows as a plain mismatch.
        const auto startName = [&](const char* id) {
            auto rope = Object<SnotBodyClip>(id);
            auto sprite = rope ? std::dynamic_pointer_cast<tarvel2d::Sprite>(rope->BaseClip()) : nullptr;
            return sprite && sprite->SpriteData() ? sprite->SpriteData()->Name() : std::string("-");
        };
        EXPECT_EQ(startName("carried"), c.Carried) << "chapter " << c.Chapter;
        EXPECT_EQ(startName("fixed"), c.Fixed) << "chapter " << c.Chapter;
    }
}

// The styles whose ropes leave a trail behind their end: the trail of a carried rope comes along with
// it, so nothing is drawn back towards the point it was carried from.
TEST_F(RopesTest, ACarriedRopesTrailComesAlongInsteadOfStretchingBackToTheOldPoint) {
    // In chapters 1 and 6 the rope has a trail. The movable start is carried from (10, 15) to the
    // point at (16, 15), as in the test above, and the trail is watched the whole way.
    for (const int32_t chapter : {1, 6}) {
        Open(RopeLevel()
                 .Rope("snot", {10, 15}, {10, 12},
                       {{"id", "rope"}, {"clipType", "SnotBodyClip"}, {"movable", "true"}})
                 .Circle({16, 15}, 0.5f, {{"id", "point"}, {"clipType", "SnotPoint"}}),
             chapter);
        Frames(60);
        auto rope = Object<SnotBodyClip>("rope");
        ASSERT_TRUE(rope && rope->Tail()) << "chapter " << chapter;
        const BlackTail& tail = *rope->Tail();
        const float scale = Box2DConfig::DefaultConfig().Scale;
        // The farthest any drawn or recorded point of the trail lies from the eye, in physics units.
        const auto farthest = [&] {
            const Vector2 eye = At(rope->Data()->StartBody());
            float far = 0.0f;
            for (const Vector2& point : tail.Points())
                far = std::max(far, (point * scale - eye).Length());
            for (const tarvel2d::Vertex& vertex : tail.Vertices())
                far = std::max(far, (Vector2(vertex.Position.X, vertex.Position.Y) * scale - eye).Length());
            return far;
        };
        // The rope is 3 long; the trail is 20 pixels wide.
        const float reach = 3.0f + 1.0f;
        Touch({10, 15}, Phase::Begin);
        Frames(1);
        // worst keeps the farthest reach seen on any frame, and drawn keeps the most trail
        // vertices seen on any frame.
        float worst = 0.0f;
        size_t drawn = 0;
        const auto look = [&] {
            worst = std::max(worst, farthest());
            drawn = std::max(drawn, tail.Vertices().size());
        };
        // A check runs each frame during the six moves, during 20 frames of the eye settling, and
        // during the 30 frames after the finger lifts.
        for (float x = 11; x <= 16; x += 1) {
            Touch({x, 15}, Phase::Move);
            Frames(1);
            look();
        }
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            look();
        }
        Touch({16, 15}, Phase::End);
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            look();
        }
        EXPECT_NEAR((At(rope->Data()->StartBody()) - Vector2(16, 15)).Length(), 0.0f, 1e-3f)
            << "chapter " << chapter;
        EXPECT_GT(drawn, 3u) << "chapter " << chapter << ": the trail is drawn on the way";
        // No trail point may ever lie 4 units or more from the eye, and more than 3 vertices must
        // have been drawn, so the trail really showed.
        EXPECT_LT(worst, reach) << "chapter " << chapter;
    }
}

// Sample level 1021: the strong rope's end is dragged from (300, 122) to (370, 124) onto the hero
// on the floor. On frame 180 the hero is moved to (800, 124) in pixels, divided by RopeUnit into
// physics units.
TEST_F(RopesTest, AStrongRopeJoinedToTheHeroOnTheFloorSnapsWhenTheHeroIsCarriedAway) {
    harness = MakeHarness(SampleLevel(1021));
    std::vector<std::string> events = Play(*harness, 124,
                                           {{120,
                                             [&] {
                                                 harness->SetTouch(1, {300, 122}, Phase::Begin);
                                             }},
                                            {122,
                                             [&] {
                                                 harness->SetTouch(1, {370, 124}, Phase::Move);
                                             }},
                                            {124, [&] {
                                                 harness->SetTouch(1, {370, 124}, Phase::End);
                                             }}});
    ASSERT_EQ(Matching(events, "rope joined HeroBodyClip RopeCount 1").size(), 1u);
    auto rope = Object<StrongSnotBodyClip>("rope");
    auto hero = Object<HeroBodyClip>("hero");
    events = Play(*harness, 180,
                  {{180, [&] {
                        World().SetTransform(hero->Body(), {800 / RopeUnit, 124 / RopeUnit}, 0, true);
                    }}});
    const std::vector<std::string> snapped = Matching(events, "rope snapped");
    ASSERT_EQ(snapped.size(), 1u);
    float d = 0, l0 = 0;
    // The snap event carries the distance d and the initial distance L0. d must exceed twice L0,
    // the length past which a strong rope breaks at once, and L0 must match the rope's own.
    ASSERT_EQ(std::sscanf(snapped[0].c_str(), "frame 180: rope snapped d=%f L0=%f", &d, &l0), 2)
        << snapped[0];
    EXPECT_GT(d, 2 * l0);
    EXPECT_NEAR(l0, rope->InitialDistance(), 0.01f);
    EXPECT_FALSE(rope->Joined());
    EXPECT_EQ(hero->RopeCount(), 0);
}

// A creature is upright only for offsets that wrap into (-90, 0]. 315 and -405 both wrap to -45
// and stay upright, while 270 wraps to -90 and turns. 0, -45 and -89 stay upright; -90, 10, 180
// and -180 turn.
TEST(BackSnotRotationTest, UprightOnlyWhenTheWrappedOffsetLiesInMinus90To0) {
    const std::pair<float, bool> cases[] = {{0, false},   {-45, false}, {-89, false}, {-90, true},
                                            {10, true},   {180, true},  {-180, true}, {270, true},
                                            {315, false}, {-405, false}};
    for (const auto& [offset, rotated] : cases)
        EXPECT_EQ(BackSnotBodyClip::IsRotated(offset), rotated) << offset;
}

// Two creatures hang from y 20 to y 14 at scale 3, and the one with a rotation offset of 120 is
// rotated. A clickable box with priority -2 lies at (10, 14), where the upright one's body is.
TEST_F(RopesTest, TheBackgroundCreatureHangsBySwaysTowardItsGazeAndPassesTouchesOn) {
    TestClasses clickables;
    Open(
        RopeLevel()
            .Rope("backSnot", {10, 20}, {10, 14}, {{"id", "upright"}, {"clipType", "BackSnotBodyClip"}},
                  RopeLevel::Point("scale", {3, 3}))
            .Rope("backSnot", {20, 20}, {20, 14},
                  {{"id", "turned"}, {"clipType", "BackSnotBodyClip"}, {"rotationOffset", "120"}},
                  RopeLevel::Point("scale", {3, 3}))
            .Box({10, 14}, 0.5f, 0.5f, {{"id", "under"}, {"clipType", "TestClickable"}, {"priority", "-2"}}));
    auto upright = Object<BackSnotBodyClip>("upright");
    auto turned = Object<BackSnotBodyClip>("turned");
    ASSERT_TRUE(upright && turned);
    Frames(1);
    for (const auto& [creature, rotated] : {std::pair{upright, false}, std::pair{turned, true}}) {
        EXPECT_EQ(creature->Rotated(), rotated);
        // A rotated creature's top body ignores gravity, and its own body gets a gravity scale of
        // 0.2. An upright creature's top body falls normally, and its own body has no gravity.
        EXPECT_EQ(creature->Data()->Bodies.front()->GetGravityScale(), rotated ? 0.0f : 1.0f);
        EXPECT_EQ(creature->Body()->GetGravityScale(), rotated ? 0.2f : 0.0f);
    }
    // The phase advances once per frame; the push points where the eye looks.
    const float phase = upright->SwayPhase();
    Frames(3);
    // After three frames the phase must have moved by exactly three times the sway speed.
    EXPECT_NEAR(upright->SwayPhase(), phase + 3 * upright->SwaySpeed(), 1e-5f);
    const Vector2 sway = upright->LastSway();
    // The sway push has a length between 0.125 and 0.25, and its unit vector is the cosine and
    // sine of the eye's look angle.
    EXPECT_GE(sway.Length(), 0.125f - 1e-5f);
    EXPECT_LE(sway.Length(), 0.25f + 1e-5f);
    const float look = upright->Eye()->LookAngle();
    EXPECT_NEAR(sway.X / sway.Length(), std::cos(look), 1e-4f);
    EXPECT_NEAR(sway.Y / sway.Length(), std::sin(look), 1e-4f);

    // Seen is cleared so that only this touch's reactions are compared.
    Seen().clear();
    // The touch on the creature's body must reach the box beneath it, turn the eye toward the
    // finger, and raise the body's upward velocity by more than 0.1.
    Touch(At(upright->Body()), Phase::Begin);
    const b2Vec2 before = upright->Body()->GetLinearVelocity();
    Frames(1);
    EXPECT_EQ(Seen(), std::vector<std::string>{"under began"})
        << "the creature reacts and passes the touch on";
    EXPECT_NE(upright->Eye()->ForcedProvider(), nullptr) << "the eye watches the finger";
    EXPECT_GT(upright->Body()->GetLinearVelocity().y - before.y, 0.1f) << "flinches toward its start";
    Touch(At(upright->Body()), Phase::End);
    Frames(1);
    EXPECT_EQ(upright->Eye()->ForcedProvider(), nullptr) << "until the touch ends";
}

} // namespace
} // namespace lumbrix::test
