// Draggable platforms and knobs: grabbing, the rail and circle limits, the level bounds, the glide
// back on restart, the rail's opacity and where ropes hang.

#include "tests/objects/devices/DeviceFixture.h"

#include "content/levels/LevelFileError.h"
#include "engine/util/Exceptions.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <functional>
#include <map>

namespace lumbrix::test {
namespace {

using Phase = LevelHarness::TouchPhase;

class DragableTest : public ::testing::Test {
protected:
    LevelHarness& Open(const DeviceLevel& level) {
        // One running level at a time: the old one goes before the next is built.
        harness_.reset();
        harness_ = MakeHarness(level.Write(folder_.Path(), "level1083iPhone.xml"));
        Frames(1);
        return *harness_;
    }
    std::vector<std::string> Frames(int32_t count) { return Play(*harness_, harness_->Frame() + count); }
    // Begins at from, moves to to the next frame, holds for hold frames, then ends; the events.
    std::vector<std::string> Drag(tarvel2d::Vector2 from, tarvel2d::Vector2 to, int32_t hold = 60) {
        harness_->SetTouch(1, from, Phase::Begin);
        std::vector<std::string> events = Frames(1);
        harness_->SetTouch(1, to, Phase::Move);
        for (auto& e : Frames(hold))
            events.push_back(e);
        harness_->SetTouch(1, to, Phase::End);
        for (auto& e : Frames(1))
            events.push_back(e);
        return events;
    }
    // Body position in pixels.
    tarvel2d::Vector2 Pixels(const std::string& id) {
        const b2Vec2 p = harness_->BodyOf(id)->GetPosition();
        return {p.x * 30.0f, p.y * 30.0f};
    }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
};

TEST_F(DragableTest, ARailPlatformFollowsTheFingerAlongItsAxisAndStopsAtTheRailEnds) {
    struct Case {
        const char* name;
        float rotation;
        tarvel2d::Vector2 to;
        tarvel2d::Vector2 expected;
    };
    // 3.4 units of rail at scale 1 are 102 pixels each way.
    for (const Case c :
         {Case{"within", 0, {350, 300}, {350, 300}}, Case{"past the right end", 0, {600, 300}, {402, 300}},
          Case{"past the left end", 0, {100, 300}, {198, 300}},
          Case{"across the rail", 0, {350, 450}, {350, 300}},
          Case{"turned rail", -90, {300, 600}, {300, 402}}}) {
        SCOPED_TRACE(c.name);
        Open(DeviceLevel().Device("DragableBodyClip", "d1", 300, 300,
                                  {{"scaleX", "1"}, {"rotation", std::to_string(c.rotation)}}));
        auto device = DeviceOf<DragableBodyClip>(*harness_, "d1");
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(harness_->BodyOf("d1")->GetType(), b2_kinematicBody);
        const std::vector<std::string> events = Drag({300, 300}, c.to);
        EXPECT_FALSE(device->Dragging());
        EXPECT_NEAR(Pixels("d1").X, c.expected.X, 1.0f);
        EXPECT_NEAR(Pixels("d1").Y, c.expected.Y, 1.0f);
        EXPECT_EQ(Matching(events, "drag d1 released offset").size(), 1u);
    }
}

TEST_F(DragableTest, AKnobStaysWithinItsCircleAndEveryDeviceStays20PixelsInsideTheLevel) {
    Open(DeviceLevel()
             .Device("RoundDragBodyClip", "k1", 400, 300, {{"scaleX", "1"}, {"rotation", "0"}})
             .Device("RoundDragBodyClip", "k2", 1500, 300, {{"scaleX", "3"}, {"rotation", "0"}}));
    auto knob = DeviceOf<RoundDragBodyClip>(*harness_, "k1");
    ASSERT_NE(knob, nullptr);
    EXPECT_NEAR(knob->Radius(), 100.0f / 30.0f, 1e-4f);
    // The grip is 42 pixels right and up of the origin; a pull of 300 pixels right and 400 up ends
    // 100 pixels out along the same line.
    Drag({442, 342}, {742, 742});
    EXPECT_NEAR(Pixels("k1").X, 460.0f, 1.0f);
    EXPECT_NEAR(Pixels("k1").Y, 380.0f, 1.0f);

    // The handle sits 30 pixels under the origin, the level ends at 1600: the knob stops with its
    // handle 20 pixels inside.
    Drag({1542, 342}, {1800, 342});
    EXPECT_NEAR(Pixels("k2").X, 1580.0f, 1.0f);
}

TEST_F(DragableTest, AGrabIsTakenWithin70PixelsOfTheGripPointOnlyAndOnlyOnce) {
    Open(DeviceLevel().Device("DragableBodyClip", "d1", 300, 300));
    auto device = DeviceOf<DragableBodyClip>(*harness_, "d1");
    int started = 0;
    device->DragStartedEvent().AddListener([&started] { ++started; });

    harness_->SetTouch(1, {371, 300}, Phase::Begin);
    Frames(1);
    EXPECT_FALSE(device->Dragging());
    EXPECT_EQ(harness_->Level().DraggedCount(), 0);
    harness_->SetTouch(1, {371, 300}, Phase::End);
    Frames(1);

    harness_->SetTouch(1, {369, 300}, Phase::Begin);
    Frames(1);
    EXPECT_TRUE(device->Dragging());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(harness_->Level().DraggedCount(), 1);
    // A second finger is refused while the first drags.
    tarvel2d::Touch other;
    EXPECT_FALSE(device->TouchBegan(other));
    harness_->SetTouch(1, {369, 300}, Phase::End);
    Frames(1);
    EXPECT_EQ(harness_->Level().DraggedCount(), 0);
}

TEST_F(DragableTest, TheBodyMovesHalfItsStepAtOnceAtMost60UnitsASecondAndGlidesBackSlowerOnRestart) {
    Open(DeviceLevel().Device("DragableBodyClip", "d1", 300, 300));
    auto device = DeviceOf<DragableBodyClip>(*harness_, "d1");
    b2Body* body = harness_->BodyOf("d1");

    // A step of 0.5 units: half is moved, half is carried by the velocity.
    device->SetTarget(device->StartPosition() + tarvel2d::Vector2{0.5f, 0.0f});
    device->MoveToTarget(1.0f / 60.0f);
    EXPECT_NEAR(body->GetPosition().x, 10.25f, 1e-4f);
    EXPECT_NEAR(body->GetLinearVelocity().x, 15.0f, 1e-3f);
    // A far target: the step is capped to dt × 60 units.
    device->SetTarget(device->StartPosition() + tarvel2d::Vector2{3.0f, 0.0f});
    device->MoveToTarget(1.0f / 60.0f);
    EXPECT_NEAR(body->GetPosition().x, 10.75f, 1e-4f);
    // Within a pixel of the target nothing moves.
    device->SetTarget({body->GetPosition().x + 0.03f, body->GetPosition().y});
    device->MoveToTarget(1.0f / 60.0f);
    EXPECT_NEAR(body->GetPosition().x, 10.75f, 1e-4f);
    // While returning the cap is dt × 26.666666.
    device->Restart();
    EXPECT_TRUE(device->Returning());
    device->MoveToTarget(1.0f / 60.0f);
    EXPECT_NEAR(body->GetPosition().x, 10.75f - 26.666666f / 120.0f, 1e-4f);

    Frames(120);
    EXPECT_NEAR(Pixels("d1").X, 300.0f, 1.0f);
}

TEST_F(DragableTest, TheRailFadesUpWhileDraggedAndRopesHang60PixelsBelowTheTurnedPlatform) {
    Open(DeviceLevel().Device("DragableBodyClip", "d1", 300, 300, {{"scaleX", "2"}, {"rotation", "0"}}));
    auto device = DeviceOf<DragableBodyClip>(*harness_, "d1");
    ASSERT_TRUE(device->BoundsClip());
    EXPECT_FLOAT_EQ(device->Alpha(), 150.0f);
    EXPECT_NEAR(device->BoundsClip()->OpacityFloat(), 150.0f / 255.0f, 1e-4f);
    harness_->SetTouch(1, {300, 300}, Phase::Begin);
    Frames(10);
    EXPECT_FLOAT_EQ(device->Alpha(), 200.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(device->Alpha(), 255.0f);
    harness_->SetTouch(1, {300, 300}, Phase::End);
    Frames(40);
    EXPECT_FLOAT_EQ(device->Alpha(), 150.0f);

    const tarvel2d::Vector2 rope = device->SnotPosition();
    EXPECT_NEAR(rope.X * 30.0f, 300.0f, 0.01f);
    EXPECT_NEAR(rope.Y * 30.0f, 240.0f, 0.01f);
    // Turned a quarter: the point turns with the body.
    b2Body* body = harness_->BodyOf("d1");
    PhysicsWorld::Of(body).SetTransform(body, {10.0f, 10.0f}, 1.5707964f);
    EXPECT_NEAR(device->SnotPosition().X * 30.0f, 360.0f, 0.01f);
    EXPECT_NEAR(device->SnotPosition().Y * 30.0f, 300.0f, 0.01f);
}

TEST_F(DragableTest, AMissingKeyOrHandleFailsTheLoadNamingTheFileTheItemAndTheKey) {
    struct Case {
        const char* name;
        Attributes config;
        bool handle;
        const char* key;
    };
    for (const Case& c : {Case{"no scaleX", {{"rotation", "0"}}, true, "scaleX"},
                          Case{"no rotation", {{"scaleX", "1"}}, true, "rotation"},
                          Case{"no handle", {{"scaleX", "1"}, {"rotation", "0"}}, false, "shapes"}}) {
        SCOPED_TRACE(c.name);
        const std::string file = DeviceLevel()
                                     .Device("DragableBodyClip", "broken", 300, 300, c.config, c.handle)
                                     .Write(folder_.Path(), "level1083iPhone.xml");
        try {
            MakeHarness(file);
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& error) {
            const std::string message = LevelFileError::Describe(error);
            EXPECT_NE(dynamic_cast<const tarvel2d::InvalidDataException*>(&error), nullptr) << message;
            EXPECT_NE(message.find("level1083iPhone.xml"), std::string::npos) << message;
            EXPECT_NE(message.find("broken"), std::string::npos) << message;
            EXPECT_NE(message.find(c.key), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace lumbrix::test
