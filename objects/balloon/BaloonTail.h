#pragma once

#include "engine/util/Vector2.h"
#include "world/physics/JointHandle.h"

class b2Body;

namespace lumbrix {

class PhysicsWorld;

// The balloon's tail as a chain of three small sensor bodies (root, middle, end) joined by two soft
// distance joints. Free, code places the middle and end so the tail trails behind the balloon's
// motion and waves; dragged, the end chases the drag target; let go, the end springs back to the
// root; linked, the chain is a dynamic rope from the balloon to the hero. Units are physics units.
class BaloonTail {
public:
    BaloonTail(PhysicsWorld& world, b2Body* balloonBody);
    ~BaloonTail();
    BaloonTail(const BaloonTail&) = delete;
    BaloonTail& operator=(const BaloonTail&) = delete;

    static constexpr float BodyRadius = 0.13333334f;
    static constexpr float BodyDensity = 0.3f;
    static constexpr float InitialLength = 1.6f;
    static constexpr float LinkedLength = 1.0666667f;
    static constexpr float ReleasedLength = 0.53333336f;
    static constexpr float JointStep = 0.05f;

    void SetLinked(bool linked);
    // The three bodies jump to the point, keeping their angles.
    void SetPositions(tarvel2d::Vector2 point);
    // The end is let go toward the root (unless dragged) at level time.
    void SpringTail(float levelTime);
    void Update(float dt, float levelTime);

    b2Body* Root() const { return root_; }
    b2Body* Middle() const { return middle_; }
    b2Body* End() const { return end_; }
    const JointHandle& RootJoint() const { return rootJoint_; }
    const JointHandle& EndJoint() const { return endJoint_; }
    const JointHandle& LinkJoint() const { return linkJoint_; }
    // The joints' current rest lengths.
    float RootJointLength() const;
    float EndJointLength() const;

    float TailLength() const { return tailLength_; }
    float SmoothedSpeed() const { return smoothedSpeed_; }
    float WaveAmount() const { return waveAmount_; }
    float WavePhase() const { return wavePhase_; }
    bool Blocked() const { return blocked_; }
    bool Linked() const { return linked_; }
    bool Springing() const { return springing_; }
    tarvel2d::Vector2 EndOffset() const { return endOffset_; }
    tarvel2d::Vector2 MiddleOffset() const { return middleOffset_; }
    tarvel2d::Vector2 EndWave() const { return endWave_; }
    tarvel2d::Vector2 MiddleWave() const { return middleWave_; }

    // Set by the balloon.
    bool Dragging = false;
    bool Visible = true;
    tarvel2d::Vector2 DragTarget;

private:
    b2Body* MakeBody(tarvel2d::Vector2 position);
    void SetType(b2Body* body, int type);
    void MoveBody(b2Body* body, tarvel2d::Vector2 position, float angle);

    PhysicsWorld& world_;
    b2Body* balloonBody_;
    b2Body* root_ = nullptr;
    b2Body* middle_ = nullptr;
    b2Body* end_ = nullptr;
    JointHandle rootJoint_;
    JointHandle endJoint_;
    JointHandle linkJoint_;
    float tailLength_ = InitialLength;
    float springStart_ = 0.0f;
    float lastBlockedTime_ = -1000.0f;
    float wavePhase_ = 0.0f;
    float waveAmount_ = 1.0f;
    float previousWaveAmount_ = 1.0f;
    float smoothedSpeed_ = 0.0f;
    bool blocked_ = false;
    bool linked_ = false;
    bool springing_ = false;
    tarvel2d::Vector2 endOffset_{0.0f, -InitialLength};
    tarvel2d::Vector2 middleOffset_;
    tarvel2d::Vector2 middleWave_;
    tarvel2d::Vector2 endWave_;
};

} // namespace lumbrix
