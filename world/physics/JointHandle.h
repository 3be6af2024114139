#pragma once

#include <box2d/b2_joint.h>

#include <memory>

namespace lumbrix {

// What the world owner keeps about a joint it made: the joint (null once it is destroyed, by
// DestroyJoint, with one of its bodies or with the world) and the spring to keep in step with the
// bodies' masses.
struct JointRecord {
    b2Joint* Joint = nullptr;
    // Made while the world was locked: the joint comes after the step.
    bool Pending = false;
    bool Cancelled = false;
    bool Spring = false;
    float FrequencyHz = 0.0f;
    float DampingRatio = 0.0f;
};

// How game objects hold joints: never a raw b2Joint*, which dangles when a body goes and takes its
// joints with it. A handle reads null once its joint is gone.
class JointHandle {
public:
    JointHandle() = default;

    b2Joint* Get() const { return record_ ? record_->Joint : nullptr; }
    template <class J> J* As() const { return dynamic_cast<J*>(Get()); }
    explicit operator bool() const { return Get() != nullptr; }
    // Made while the world was locked and not there yet.
    bool IsPending() const { return record_ && record_->Pending; }
    void Reset() { record_.reset(); }

    friend bool operator==(const JointHandle& a, const JointHandle& b) { return a.record_ == b.record_; }

private:
    friend class PhysicsWorld;
    explicit JointHandle(std::shared_ptr<JointRecord> record) : record_(std::move(record)) {}

    std::shared_ptr<JointRecord> record_;
};

} // namespace lumbrix
