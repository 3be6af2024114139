/*
 * Checks AnimationNode, which holds keyframe data and has a frame player apply keyframe states to
 * its named children on each update, and MovieClip, which picks a texture frame from the same kind
 * of clock. Walk builds keyframes whose values grow linearly with the keyframe index, so each
 * expected number can be read straight from the frame position. Children are bound with AddChild,
 * and the clock is moved with GotoAndStop, GotoAndPlay or UpdateNode, while the smooth player is
 * also called directly with a frame to test its blending alone. The Stage fixture supplies a root
 * with a flipped Y axis and a recording renderer for tests that need mirroring or drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/animation/AnimationNode.h"
#include "engine/animation/MovieClip.h"
#include "engine/animation/SafeDiscreteNodePlayer.h"
#include "engine/animation/SmoothAnimationPlayer.h"
#include "engine/content/MovieClipData.h"
#include "engine/scene/BatchSelector.h"
#include "engine/scene/RootNode.h"
#include "engine/util/Exceptions.h"
#include "tests/support/RecordingRenderer.h"

using namespace tarvel2d;

namespace {

// Turns radians into degrees; keyframes store degrees while children report radians.
constexpr float Degrees = 180.0f / std::numbers::pi_v<float>;

// Keyframe k puts child "a" at (k, 2k), turned 10k degrees, at alpha k/10, scale 1 + k, red k*20.
std::shared_ptr<AnimationData> Walk(int keyframes, const std::vector<std::string>& children = {"a"}) {
    // Each keyframe holds one state per name in children, in that order.
    auto data = std::make_shared<AnimationData>();
    for (int k = 0; k < keyframes; ++k) {
        AnimationData::Keyframe frame;
        for (const std::string& name : children) {
            AnimationFrameData state;
            state.Name = name;
            state.Position = {static_cast<float>(k), 2.0f * k};
            state.Rotation = 10.0f * k;
            state.Alpha = k / 10.0f;
            state.Scale = {1.0f + k, 1.0f + k};
            state.Color = Color(20 * k, 0, 0, 255);
            state.ColorRatio = k / 10.0f;
            frame.push_back(state);
        }
        data->Frames().push_back(frame);
    }
    return data;
}

struct Animated {
    std::shared_ptr<AnimationNode> node;
    // Added as "a" in the constructor, where it already takes the first keyframe's first state.
    std::shared_ptr<Node> child = std::make_shared<Node>();

    explicit Animated(std::shared_ptr<AnimationData> data)
        : node(std::make_shared<AnimationNode>(std::move(data))) {
        node->AddChild("a", child);
    }
};

// Replaces the node's frame player to count how often a frame is applied.
class CountingPlayer : public IAnimationNodePlayer {
public:
    int Calls = 0;
    void ApplyFrameData(AnimationNode&, float) override { ++Calls; }
};

class Stage : public testing::Test {
protected:
    lumbrix::test::RecordingRenderer renderer;
    // The selector reaches the renderer through the fixture, so both live exactly as long as the
    // test.
    BatchSelector selector{[this]() -> IRenderer& { return renderer; }};
    // Axis (1, -1) flips Y for every node added under this root.
    std::shared_ptr<RootNode> root = std::make_shared<RootNode>(800, 600, Vector2(1, -1), &selector);
};

} // namespace

TEST(AnimationNode, AddChildTakesTheFirstKeyframeByOrderAndItsSettings) {
    auto data = Walk(3, {"a", "b"});
    // Moves the second entry's first-keyframe position so the two entries can be told apart.
    data->Frames()[0][1].Position = {7, 8};
    data->SetChildrenConfigs(std::make_shared<AnimationData::ChildConfigMap>());
    (*data->ChildrenConfigs())["b"] = std::make_shared<ConfigSettings>(ConfigSettings{{"k", "v"}});
    auto node = std::make_shared<AnimationNode>(data);
    auto first = std::make_shared<Node>(), second = std::make_shared<Node>();
    node->AddChild("b", first); // matched by order: gets entry 0
    // The second child takes entry 1, (7, 8), though its name matches no entry, while the config
    // is looked up by name: "b" finds one and "x" does not.
    node->AddChild("x", second);
    EXPECT_EQ(first->Position(), Vector2(0, 0));
    EXPECT_EQ(second->Position(), Vector2(7, 8));
    EXPECT_EQ(first->Name(), "b");
    ASSERT_TRUE(first->Config());
    EXPECT_FALSE(second->Config());
    // Each keyframe has only two states, so a third child has no entry, and data with no keyframes
    // fails on the first child.
    EXPECT_THROW(node->AddChild("c", std::make_shared<Node>()), IndexOutOfRangeException);
    EXPECT_THROW(std::make_shared<AnimationNode>(std::make_shared<AnimationData>())->AddChild("a", first),
                 IndexOutOfRangeException);
}

TEST(AnimationNode, DiscretePlayerShowsWholeKeyframes) {
    Animated a(Walk(10));
    // 3.7 shows keyframe 3 whole: position (3, 6), 30 degrees, alpha 0.3, scale 4, red 60.
    a.node->GotoAndStop(3.7f);
    a.node->UpdateNode(0.0f);
    EXPECT_EQ(a.child->Position(), Vector2(3, 6));
    EXPECT_FLOAT_EQ(a.child->Rotation() * Degrees, 30.0f);
    EXPECT_FLOAT_EQ(a.child->OpacityFloat(), 0.3f);
    EXPECT_EQ(a.child->ScaleVec(), Vector2(4, 4));
    EXPECT_EQ(a.child->GetColor(), Color(60, 0, 0, 255));

    a.node->GotoAndPlay(0.0f);
    // One thirtieth of a second advances one frame.
    a.node->UpdateNode(1.0f / 30.0f);
    EXPECT_NEAR(a.node->CurrentFrame(), 1.0f, 1e-4f);
    EXPECT_FALSE(a.node->Stoped());
}

TEST(AnimationNode, SmoothPlayerMixesNeighbouringKeyframes) {
    for (bool rewind : {false, true}) {
        Animated a(Walk(10));
        a.node->SetRewind(rewind);
        // Weight 0.25 between keyframes 2 and 3: X 2 + 0.25 = 2.25, scale 3 + 0.25 = 3.25, red 40
        // + 0.25 * 20 = 45; rewind leaves the blend the same.
        SmoothAnimationPlayer::Instance().ApplyFrameData(*a.node, 2.25f);
        EXPECT_FLOAT_EQ(a.child->Position().X, 2.25f) << rewind;
        EXPECT_FLOAT_EQ(a.child->Position().Y, 4.5f);
        EXPECT_FLOAT_EQ(a.child->Rotation() * Degrees, 22.5f);
        EXPECT_FLOAT_EQ(a.child->OpacityFloat(), 0.225f);
        EXPECT_FLOAT_EQ(a.child->ScaleVec().X, 3.25f);
        EXPECT_FLOAT_EQ(a.child->ColorRatio(), 0.225f);
        EXPECT_EQ(a.child->GetColor().R(), 45);
    }
}

TEST(AnimationNode, SmoothPlayerAcrossTheWrap) {
    struct Case {
        bool TweenEdgeFrames;
        float ExpectedX;
    };
    // At 9.5, blending the last keyframe's X 9 with the first keyframe's X 0 gives 4.5; without
    // edge tweening the last keyframe is held.
    for (Case c : {Case{true, 4.5f}, Case{false, 9.0f}}) {
        Animated a(Walk(10));
        a.node->SetTweenEdgeFrames(c.TweenEdgeFrames);
        SmoothAnimationPlayer::Instance().ApplyFrameData(*a.node, 9.5f);
        EXPECT_FLOAT_EQ(a.child->Position().X, c.ExpectedX) << c.TweenEdgeFrames;
    }
    Animated once(Walk(10));
    // A node that does not repeat also holds the last keyframe at 9.5.
    once.node->SetRepeat(false);
    SmoothAnimationPlayer::Instance().ApplyFrameData(*once.node, 9.5f);
    EXPECT_FLOAT_EQ(once.child->Position().X, 9.0f);
}

TEST(AnimationNode, SmoothRotationTakesTheShorterWay) {
    auto data = Walk(2);
    data->Frames()[0][0].Rotation = 350.0f;
    data->Frames()[1][0].Rotation = 10.0f;
    Animated a(data);
    // From 350 to 10 the way through 360 is 20 degrees, against 340 the other way, so the midpoint
    // is 360 rather than 180.
    SmoothAnimationPlayer::Instance().ApplyFrameData(*a.node, 0.5f);
    EXPECT_NEAR(a.child->Rotation() * Degrees, 360.0f, 1e-3f);
}

TEST_F(Stage, KeyframesAreMirroredByTheRootAxis) {
    auto data = Walk(2);
    data->Frames()[0][0].Position = {10, 20};
    data->Frames()[0][0].Rotation = 30.0f;
    Animated a(data);
    EXPECT_EQ(a.child->Position(), Vector2(10, 20));
    // Adding under the root mirrors Y and the sign of the rotation, while scale stays (1, 1).
    root->AddChild(a.node);
    EXPECT_EQ(a.child->Position(), Vector2(10, -20));
    EXPECT_FLOAT_EQ(a.child->Rotation() * Degrees, -30.0f);
    EXPECT_EQ(a.child->ScaleVec(), Vector2(1, 1));
}

TEST(AnimationNode, SingleKeyframeNeverPlays) {
    Animated a(Walk(1));
    CountingPlayer counting;
    // With one keyframe there is nothing to play, so the counting player is never called.
    a.node->SetFramePlayer(counting);
    for (int i = 0; i < 10; ++i)
        a.node->UpdateNode(0.1f);
    EXPECT_EQ(counting.Calls, 0);
    EXPECT_FALSE(a.node->Animated());
}

TEST(AnimationNode, AppliesFramesOnlyWhenTheClockMoved) {
    Animated a(Walk(10));
    CountingPlayer counting;
    a.node->SetFramePlayer(counting);
    a.node->UpdateNode(0.0f);
    // The first update applies the starting frame; a second with no time passing applies nothing.
    a.node->UpdateNode(0.0f);
    EXPECT_EQ(counting.Calls, 1);
    // A stopped node's clock does not move, so nothing is applied.
    a.node->SetStoped(true);
    a.node->UpdateNode(0.1f);
    EXPECT_EQ(counting.Calls, 1);
}

TEST(AnimationNode, IgnoredChildKeepsWhatTheGameGaveIt) {
    Animated a(Walk(10));
    a.node->IgnoreAnimations("a");
    // A name with no child is accepted without error.
    a.node->IgnoreAnimations("nobody");
    a.child->SetPosition({100, 100});
    a.child->SetOpacityFloat(0.9f);
    a.child->SetVisible(false);
    // The discrete path and the smooth player both skip the ignored child: keyframe 5 would give
    // scale 6, yet it stays (1, 1).
    a.node->GotoAndStop(5.0f);
    a.node->UpdateNode(0.0f);
    SmoothAnimationPlayer::Instance().ApplyFrameData(*a.node, 2.5f);
    EXPECT_EQ(a.child->Position(), Vector2(100, 100));
    EXPECT_FLOAT_EQ(a.child->OpacityFloat(), 0.9f);
    EXPECT_FALSE(a.child->Visible());
    EXPECT_EQ(a.child->ScaleVec(), Vector2(1, 1));
}

TEST(AnimationNode, ReplacedChildKeepsItsNameWhenTheOldOneIsRemoved) {
    auto node = std::make_shared<AnimationNode>(Walk(2, {"eye", "eye2"}));
    auto oldEye = std::make_shared<Node>(), newEye = std::make_shared<Node>();
    node->AddChild("eye", oldEye);
    // Adding a second child under the same name moves the name to it, so removing the old child
    // keeps the name on the new one.
    node->AddChild("eye", newEye);
    node->RemoveChild(oldEye);
    std::shared_ptr<Node> found;
    ASSERT_TRUE(node->NamedChildren().TryGetValue("eye", found));
    EXPECT_EQ(found, newEye);
    node->RemoveChild(newEye);
    EXPECT_FALSE(node->NamedChildren().ContainsKey("eye"));
}

TEST(AnimationNode, SettingsChooseThePlayerSpeedAndEdges) {
    auto data = Walk(10);
    // The value is read ignoring surrounding spaces and case; with no smooth setting the discrete
    // player is chosen.
    data->SetConfig(std::make_shared<ConfigSettings>(ConfigSettings{{"syncToParent", " TRUE "}}));
    Animated a(data);
    EXPECT_TRUE(a.node->Player().SyncToParent());
    EXPECT_EQ(&a.node->FramePlayer(), &SafeDiscreteNodePlayer::Instance());

    // Instance settings overrule the data's: smooth selects the smooth player and speed is read as
    // a float.
    a.node->SetInstanceConfig(std::make_shared<ConfigSettings>(
        ConfigSettings{{"smooth", "true"}, {"tweenEdgeFrames", "False"}, {"speed", "0.5"}}));
    EXPECT_EQ(&a.node->FramePlayer(), &SmoothAnimationPlayer::Instance());
    EXPECT_FALSE(a.node->TweenEdgeFrames());
    EXPECT_FLOAT_EQ(a.node->Speed(), 0.5f);

    Animated b(Walk(10));
    // Setting speed 2 switches to the smooth player, and going back to 1 does not switch back.
    b.node->SetSpeed(2.0f);
    EXPECT_EQ(&b.node->FramePlayer(), &SmoothAnimationPlayer::Instance());
    b.node->SetSpeed(1.0f);
    EXPECT_EQ(&b.node->FramePlayer(), &SmoothAnimationPlayer::Instance());

    // Values that do not read as a bool or a float throw.
    EXPECT_THROW(
        b.node->SetInstanceConfig(std::make_shared<ConfigSettings>(ConfigSettings{{"smooth", "yes"}})),
        FormatException);
    EXPECT_THROW(
        b.node->SetInstanceConfig(std::make_shared<ConfigSettings>(ConfigSettings{{"speed", "fast"}})),
        FormatException);
}

TEST(AnimationNode, EndEventReachesListenersWithTheNode) {
    Animated a(Walk(10));
    int ends = 0;
    IAnimatedNode* sender = nullptr;
    AnimationEndListener listener([&](IAnimatedNode& node) {
        ++ends;
        sender = &node;
    });
    a.node->AddEndListener(listener);
    // Ten updates of 1/30 s cover the ten keyframes once, so the end fires once with the node as
    // sender.
    for (int i = 0; i < 10; ++i)
        a.node->UpdateNode(1.0f / 30.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sender, a.node.get());
    a.node->RemoveEndListener(listener);
    // Ten more updates would finish another pass; the count staying at 1 shows the listener is
    // gone.
    for (int i = 0; i < 10; ++i)
        a.node->UpdateNode(1.0f / 30.0f);
    EXPECT_EQ(ends, 1);
}

namespace {

// A clip of four 20x10 frames of a 40x20 source, the third trimmed to the source's bottom-right.
std::shared_ptr<MovieClipData> Clip(const std::shared_ptr<ITexture>& texture) {
    auto data = std::make_shared<MovieClipData>();
    data->SetName("g/McClip");
    data->SetTexture(texture);
    data->SetSize({40, 20});
    data->SetAnchor({0.5f, 0.5f});
    // Each entry pairs an offset with a rectangle on the texture; size (40, 20) and anchor 0.5
    // describe the untrimmed frame.
    data->SetFrames({{{0, 0}, {0, 0, 40, 20}},
                     {{0, 0}, {40, 0, 40, 20}},
                     {{-0.5f, -0.5f}, {80, 0, 20, 10}},
                     {{0, 0}, {100, 0, 40, 20}}});
    return data;
}

// Counts how often the clip's frame rectangle is asked for: only when the quad is rebuilt.
class CountingClip : public MovieClip {
public:
    using MovieClip::MovieClip;
    // Mutable so the const override can count.
    mutable int TileRequests = 0;
    Rectangle GetTileRectangle() const override {
        ++TileRequests;
        return MovieClip::GetTileRectangle();
    }
};

} // namespace

TEST_F(Stage, MovieClipRefreshesOnlyOnANewFrame) {
    auto texture = std::make_shared<lumbrix::test::FakeTexture>("atlas", 256, 256);
    auto clip = std::make_shared<CountingClip>(Clip(texture));
    root->AddChild(clip);
    // 2.1 shows frame 2, and the first draw builds the quad, asking for the rectangle.
    clip->GotoAndStop(2.1f);
    clip->UpdateNode(0.0f);
    root->DrawAll();
    int afterFirst = clip->TileRequests;
    EXPECT_GT(afterFirst, 0);
    EXPECT_EQ(clip->FrameShown(), 2);

    // 2.9 still shows frame 2, so drawing reuses the quad and asks for nothing.
    clip->GotoAndStop(2.9f);
    clip->UpdateNode(0.0f);
    root->DrawAll();
    EXPECT_EQ(clip->TileRequests, afterFirst);

    // Reaching 3.0 changes the frame, so the quad is rebuilt.
    clip->GotoAndStop(3.0f);
    clip->UpdateNode(0.0f);
    root->DrawAll();
    EXPECT_GT(clip->TileRequests, afterFirst);
    EXPECT_EQ(clip->FrameShown(), 3);
}

TEST(MovieClip, PivotStaysStillThroughTrimmedFrames) {
    auto texture = std::make_shared<lumbrix::test::FakeTexture>("atlas", 256, 256);
    auto clip = std::make_shared<MovieClip>(Clip(texture));
    EXPECT_EQ(clip->TotalFrames(), 4);
    // Texture size and Size come from the clip data, not from the current frame's rectangle.
    EXPECT_EQ(clip->TextureSize(), Vector2(40, 20));
    EXPECT_EQ(clip->Size(), Vector2(40, 20));
    // Anchor 0.5 of 40 by 20 gives (20, 10) on a full frame.
    EXPECT_EQ(clip->GetCurrentAnchor(), Vector2(20, 10));
    clip->GotoAndStop(2.0f);
    EXPECT_EQ(clip->GetTileRectangle(), (Rectangle{80, 0, 20, 10}));
    EXPECT_EQ(clip->GetCurrentAnchor(), Vector2(0, 0)); // the trimmed frame's corner is the pivot
}

TEST(MovieClip, PlaysOnceOrRepeatsAndTakesItsSpeedSetting) {
    auto texture = std::make_shared<lumbrix::test::FakeTexture>("atlas", 256, 256);
    auto clip = std::make_shared<MovieClip>(Clip(texture));
    int ends = 0;
    clip->AddEndListener(AnimationEndListener([&](IAnimatedNode&) { ++ends; }));
    clip->SetRepeat(false);
    // With repeat off, ten frames of time on four frames stops just under the frame count, at
    // 3.9999, firing the end once.
    for (int i = 0; i < 10; ++i)
        clip->UpdateNode(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(clip->CurrentFrame(), 3.9999f);
    EXPECT_TRUE(clip->Stoped());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clip->FrameShown(), 3);

    clip->SetInstanceConfig(std::make_shared<ConfigSettings>(ConfigSettings{{"speed", "2"}}));
    EXPECT_FLOAT_EQ(clip->Speed(), 2.0f);
    clip->SetRepeat(true);
    clip->GotoAndPlay(0.0f);
    // Speed 2 at 30 frames a second advances 2 frames in 1/30 s.
    clip->UpdateNode(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(clip->CurrentFrame(), 2.0f);
}
