#pragma once

#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IClickable.h"
#include "world/physics/JointHandle.h"
#include "objects/ropes/SnotBodyClipBase.h"

#include <memory>
#include <string>
#include <vector>

class b2Body;

namespace tarvel2d {
class Touch;
}

namespace lumbrix {

class TrampolinePartBodyClip;
class Trajectory;

// An elastic band between two fixed points, built by the "trampoline" processor as planks on soft
// links. The finger pulls the middle plank back; a dotted path previews the launch; on release the
// band and everything lying on it are flung toward the band's rest centre, and whatever lands on it
// within 0.3 s of a launch is flung the same way.
//
// Its body is the last plank, whose part it keeps as EndPart and to which it forwards that plank's
// touches and contacts. Two-phase, as every rope object: Initialize() after the object is shared.
class TrampolineBodyClip : public SnotBodyClipBase, public IClickable {
public:
    // Physics units: a pull shorter than this launches nothing (48.65 pixels).
    static constexpr float RestStretch = 1.621671f;
    // Physics units: the band length of LaunchScale 1 (196 pixels).
    static constexpr float UnitSpan = 6.5333333f;
    // Physics units: the mouse target never leads the middle plank by more (50 pixels).
    static constexpr float TargetLead = 1.6666666f;
    // Seconds after a launch in which a landing body is flung too.
    static constexpr float CarryWindow = 0.3f;
    static constexpr float BandImpulse = 6.0f;
    static constexpr float LoadImpulse = 22.0f;

    // Takes the last plank's part as EndPart; gives every plank a part of the real kind.
    TrampolineBodyClip(LevelBuilderBase* builder, std::shared_ptr<SnotData> data,
                       std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config);
    ~TrampolineBodyClip() override;

    // The rope parts, then the sizes, the preview and the links' damping. The item's "rotation" is
    // required: without it an InvalidDataException.
    void Initialize() override;
    void Update(float dt) override;
    // The last plank's contacts go to its part.
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;

    // IClickable: the last plank's touches go to its part.
    int32_t Priority(tarvel2d::Vector2 point) override;
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool AcceptFreeTouches() override;
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch& touch) override;

    void StartDrag(tarvel2d::Touch& touch);
    void StopDrag();
    // On the finger lifting after a pull.
    void Launch();
    // A body touched one of the reporting planks.
    void OnCollisionStart(b2Body* other);
    // offset: the finger from the rest centre, physics units.
    void UpdateDragPositionTime(tarvel2d::Vector2 offset, float dt);
    // Each body's velocity zeroed, then the impulse dir × factor × its mass at its centre of mass.
    static void LaunchBodiesImpulseDirection(const std::vector<b2Body*>& bodies, float factor,
                                             tarvel2d::Vector2 direction);
    // The links after the first take the damping ratio (4.5 Hz).
    void SetJointsDamping(float damping);
    // The middle plank.
    b2Body* CenterBody() const;

    tarvel2d::EventSender<>& DragStarted() { return dragStarted_; }
    tarvel2d::EventSender<>& HeroTouched() { return heroTouched_; }
    const JointHandle& MouseJoint() const { return mouseJoint_; }
    const std::vector<b2Body*>& Launched() const { return launched_; }
    const std::shared_ptr<TrampolinePartBodyClip>& EndPart() const { return endPart_; }
    const std::shared_ptr<lumbrix::Trajectory>& Trajectory() const { return trajectory_; }
    tarvel2d::Touch* DragTouch() const { return dragTouch_; }
    float Span() const { return span_; }
    float LaunchScale() const { return launchScale_; }
    float MinStretch() const { return minStretch_; }
    float MaxStretch() const { return maxStretch_; }
    float StretchRange() const { return stretchRange_; }
    float CarryTime() const { return carryTime_; }
    bool Dragging() const { return dragging_; }
    bool PreviewShown() const { return previewShown_; }
    tarvel2d::Vector2 RestCentre() const { return restCentre_; }
    tarvel2d::Vector2 CarryImpulse() const { return carryImpulse_; }
    tarvel2d::Vector2 Normal() const { return normal_; }
    // Physics units: the mouse joint's target, or the rest centre without a joint.
    tarvel2d::Vector2 DragTarget() const;

protected:
    void InitSizes() override;
    std::string BaseEndClipName() const override;
    std::string BaseClipName() const override;
    std::shared_ptr<MonsterEye> CreateEye() override { return nullptr; }
    std::shared_ptr<LongNeckSprite> CreateClip() override;

private:
    std::string BodyName(const b2Body* body) const;
    void Report(const std::string& line) const;

    tarvel2d::EventSender<> dragStarted_;
    tarvel2d::EventSender<> heroTouched_;
    JointHandle mouseJoint_;
    std::vector<b2Body*> launched_;
    std::shared_ptr<TrampolinePartBodyClip> endPart_;
    std::shared_ptr<lumbrix::Trajectory> trajectory_;
    // Valid while dragging; afterwards only marks that a drag happened.
    tarvel2d::Touch* dragTouch_ = nullptr;
    float span_ = 0.0f;
    float launchScale_ = 1.0f;
    float minStretch_ = RestStretch;
    float maxStretch_ = 5.0f;
    float stretchRange_ = 5.0f - RestStretch;
    float carryTime_ = CarryWindow;
    bool dragging_ = false;
    bool previewShown_ = false;
    tarvel2d::Vector2 restCentre_;
    tarvel2d::Vector2 carryImpulse_;
    tarvel2d::Vector2 normal_{0.0f, 1.0f};
};

} // namespace lumbrix
