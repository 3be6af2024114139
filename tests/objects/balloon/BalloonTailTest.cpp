// The balloon's tail on a bare world: its length and direction at rest and in motion, the clamp
// while something solid is above the balloon, the joints' rest lengths and how fast they change,
// and the drag's ease-in.

#include "objects/balloon/BaloonTail.h"

#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace lumbrix::test {
namespace {

constexpr float kBalloonTailStep = 1.0f / 60.0f;

class BalloonTailTest : public ::testing::Test {
protected:
    BalloonTailTest() : world_({0.0f, 0.0f}) {
        tarvel2d::Maths::Seed(7);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {10.0f, 10.0f};
        balloon_ = world_.CreateBody(def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        PhysicsUtil::AddShape(circle, balloon_, 1.0f);
        tail_ = std::make_unique<BaloonTail>(world_, balloon_);
    }

    // Steps the world and the tail; the balloon keeps the velocity given.
    void Run(int updates, b2Vec2 velocity = {0.0f, 0.0f}) {
        for (int i = 0; i < updates; ++i) {
            balloon_->SetLinearVelocity(velocity);
            world_.Step(kBalloonTailStep);
            time_ += kBalloonTailStep;
            tail_->Update(kBalloonTailStep, time_);
        }
    }
    static float Degrees(tarvel2d::Vector2 v) {
        return tarvel2d::VectorUtil::Atan2(v) * 180.0f / std::numbers::pi_v<float>;
    }

    PhysicsWorld world_;
    b2Body* balloon_ = nullptr;
    std::unique_ptr<BaloonTail> tail_;
    float time_ = 0.0f;
};

TEST_F(BalloonTailTest, AtRestTheTailStands34PixelsStraightUpAndWaves7PixelsEachWay) {
    Run(300);
    EXPECT_NEAR(tail_->EndOffset().Length() * 30.0f, 34.0f, 0.01f);
    EXPECT_NEAR(Degrees(tail_->EndOffset()), 90.0f, 0.01f);
    float lowest = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Run(1);
        lowest = std::min(lowest, tail_->EndWave().X * 30.0f);
        highest = std::max(highest, tail_->EndWave().X * 30.0f);
        ASSERT_NEAR(tail_->EndWave().Y, 0.0f, 1e-5f);
    }
    EXPECT_NEAR(lowest, -7.0f, 0.05f);
    EXPECT_NEAR(highest, 7.0f, 0.05f);
    // The end body is placed on the root plus the offset and the wave.
    const b2Vec2 end = tail_->End()->GetPosition();
    const tarvel2d::Vector2 expected =
        tarvel2d::Vector2(balloon_->GetPosition().x, balloon_->GetPosition().y) + tail_->EndOffset() +
        tail_->EndWave();
    EXPECT_NEAR(end.x, expected.X, 1e-4f);
    EXPECT_NEAR(end.y, expected.Y, 1e-4f);
}

TEST_F(BalloonTailTest, ABalloonFasterThanThreeUnitsASecondTrailsA48PixelTailStraightBehind) {
    struct Case {
        const char* name;
        b2Vec2 velocity;
        float length;
        float degrees;
    };
    for (const Case c :
         {Case{"right, fast", {4.0f, 0.0f}, 48.0f, 180.0f}, Case{"down, fast", {0.0f, -5.0f}, 48.0f, 90.0f},
          Case{"left, 1.5 units a second", {-1.5f, 0.0f}, 41.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        Run(600, c.velocity);
        EXPECT_NEAR(tail_->EndOffset().Length() * 30.0f, c.length, 0.05f);
        EXPECT_NEAR(std::fabs(Degrees(tail_->EndOffset())), c.degrees, 0.1f);
    }
}

TEST_F(BalloonTailTest, SomethingSolidAboveKeepsTheTailBetween30And150DegreesFor03sAfterTheLastContact) {
    // A static ceiling overlapping the top of the balloon.
    PhysicsUtil::CreateBox(world_, {10.0f, 10.99f}, {{-90, -0.5f}, {90, -0.5f}, {90, 0.5f}, {-90, 0.5f}},
                           false, 0.0f, false);
    // Moving right, the tail would trail at 180 degrees.
    Run(200, {4.0f, 0.0f});
    EXPECT_TRUE(tail_->Blocked());
    EXPECT_NEAR(Degrees(tail_->EndOffset()), 150.0f, 0.1f);

    // Away from the ceiling: still blocked for 0.3 s.
    world_.SetTransform(balloon_, {10.0f, 5.0f}, 0.0f, true);
    Run(15, {4.0f, 0.0f});
    EXPECT_TRUE(tail_->Blocked());
    Run(5, {4.0f, 0.0f});
    EXPECT_FALSE(tail_->Blocked());
    Run(400, {4.0f, 0.0f});
    EXPECT_NEAR(Degrees(tail_->EndOffset()), 180.0f, 0.1f);
}

TEST_F(BalloonTailTest, TheJointsRestLengthsFollowTheTailsLengthAtMostFiveHundredthsAnUpdate) {
    struct Stage {
        const char* name;
        int linked;
        float root;
        float end;
    };
    float lastRoot = tail_->RootJointLength();
    float lastEnd = tail_->EndJointLength();
    for (const Stage s : {Stage{"before the first link", -1, 1.0f, 0.6f},
                          Stage{"linked", 1, 0.6666667f, 0.4f}, Stage{"let go", 0, 0.3333333f, 0.2f}}) {
        SCOPED_TRACE(s.name);
        if (s.linked >= 0)
            tail_->SetLinked(s.linked == 1);
        EXPECT_EQ(tail_->Linked(), s.linked == 1);
        EXPECT_EQ(static_cast<bool>(tail_->LinkJoint()), s.linked == 1);
        EXPECT_EQ(tail_->Root()->GetType(), s.linked == 1 ? b2_dynamicBody : b2_kinematicBody);
        for (int i = 0; i < 60; ++i) {
            Run(1);
            EXPECT_LE(std::fabs(tail_->RootJointLength() - lastRoot), 0.05f + 1e-5f);
            EXPECT_LE(std::fabs(tail_->EndJointLength() - lastEnd), 0.05f + 1e-5f);
            lastRoot = tail_->RootJointLength();
            lastEnd = tail_->EndJointLength();
        }
        EXPECT_NEAR(lastRoot, s.root, 1e-5f);
        EXPECT_NEAR(lastEnd, s.end, 1e-5f);
    }
    // The joints stay free springs; the longest length is Box2D's own limit, which keeps an idle
    // tail (two kinematic bodies, no mass between them) from NaN.
    for (const JointHandle* handle : {&tail_->RootJoint(), &tail_->EndJoint()}) {
        auto* joint = handle->As<b2DistanceJoint>();
        ASSERT_NE(joint, nullptr);
        EXPECT_LE(joint->GetMinLength(), 0.005f);
        EXPECT_EQ(joint->GetMaxLength(), 100000.0f);
    }
    const b2Vec2 root = tail_->Root()->GetPosition();
    EXPECT_TRUE(std::isfinite(root.x) && std::isfinite(root.y));
}

TEST_F(BalloonTailTest, ADragPullsGentlyForAQuarterSecondThenAtHalfTheDistanceEachSecond) {
    Run(60);
    tail_->Dragging = true;
    tail_->SpringTail(time_);
    EXPECT_FALSE(tail_->Springing());
    EXPECT_EQ(tail_->End()->GetType(), b2_kinematicBody);
    EXPECT_EQ(tail_->Middle()->GetType(), b2_dynamicBody);
    const b2Vec2 end = tail_->End()->GetPosition();
    tail_->DragTarget = {end.x + 3.0f, end.y};
    // One update in: factor 2 × dt / dt.
    world_.Step(kBalloonTailStep);
    time_ += kBalloonTailStep;
    tail_->Update(kBalloonTailStep, time_);
    EXPECT_NEAR(tail_->End()->GetLinearVelocity().x, 3.0f * 2.0f * kBalloonTailStep / kBalloonTailStep,
                1e-3f);
    // Past a quarter second: 0.5 / dt.
    Run(20);
    const b2Vec2 now = tail_->End()->GetPosition();
    EXPECT_NEAR(tail_->End()->GetLinearVelocity().x, (tail_->DragTarget.X - now.x) * 0.5f / kBalloonTailStep,
                1e-3f);

    // Let go, the end springs back to the root and comes to rest as placed.
    tail_->Dragging = false;
    tail_->SpringTail(time_);
    EXPECT_TRUE(tail_->Springing());
    EXPECT_EQ(tail_->End()->GetType(), b2_dynamicBody);
    Run(300);
    EXPECT_FALSE(tail_->Springing());
    EXPECT_EQ(tail_->End()->GetType(), b2_kinematicBody);
}

} // namespace
} // namespace lumbrix::test
