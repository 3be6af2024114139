#pragma once

#include "engine/scene/effects/CosChanger.h"
#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IRestartable.h"
#include "world/capabilities/IVectorPositionProvider.h"
#include "world/physics/JointHandle.h"
#include "objects/ropes/RevoluteJointDef.h"
#include "objects/ropes/SnotBodyClipBase.h"

#include <optional>
#include <unordered_set>

namespace tarvel2d {
class Touch;
}

namespace lumbrix {

class BlackTail;
class ISnotLinked;
class SnotEye;
class SnotPoint;

// Where a dragged rope end goes: a linkable's body and centre, or no body and a plain point.
struct BodyAndPoint {
    b2Body* Body = nullptr;
    tarvel2d::Vector2 Point;
};

// The rope the player plays with. Its free end is dragged by a finger within reach of the start;
// near the hero or another linkable it snaps on with a revolute joint, and a tap on the eye at its
// start lets go again. A rope may hang from a movable start that is carried between rope points.
//
// End states: hanging (end dynamic) -> dragging (end static, following the finger) -> joined
// (LinkJoint set, eye open) -> hanging again on an eye tap, a snap, or the joined object's removal.
class SnotBodyClip : public SnotBodyClipBase,
                     public IClickable,
                     public IVectorPositionProvider,
                     public IRestartable {
public:
    using SnotBodyClipBase::SnotBodyClipBase;
    ~SnotBodyClip() override;

    void Initialize() override;
    void Update(float dt) override;
    tarvel2d::Vector2 EndPosition() const override;
    // A movable rope starts at its eye wherever it was carried, not at the point it was built on.
    tarvel2d::Vector2 StartPosition() const override;
    int Layer() const override { return 4; }

    // IClickable.
    int32_t Priority(tarvel2d::Vector2 point) override { return 1; }
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool AcceptFreeTouches() override { return true; }
    virtual bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch& touch) override {}

    // IVectorPositionProvider: the end body.
    tarvel2d::Vector2 PositionVec() const override;
    // IRestartable.
    void Restart() override { releaseTime_ = -1.0f; }

    // Lets go of a joined object (and ends a drag under way).
    void ReleaseSnot();
    virtual void EndDrag();
    virtual void UpdateDragBodyPosition(const BodyAndPoint& target, float dt);
    // The touch point (physics units) clamped to the rope's reach, then its snap target.
    BodyAndPoint GetDragTarget() const;
    // The closest enabled linkable within the snap radius of the point, else the point itself.
    BodyAndPoint GetDragTarget(tarvel2d::Vector2 point) const;
    void JoinToPosition(b2Body* body, tarvel2d::Vector2 point);
    // Removes the start joint while dragging, unless the rope holds on to something that does not move.
    void TryRemoveJoint();
    bool IsConnectedToStatic() const;
    // The walk of IsConnectedToStatic through ropes that share the visited set.
    bool ConnectedToStatic(std::unordered_set<const b2Body*>& visited) const;
    // Every part's velocity × 0.2.
    void StopParts();
    // Every part woken, with the linear damping.
    void SetDamping(float damping);
    void Blink();

    // State.
    bool Joined() const { return joined_; }
    bool Dragging() const { return dragTouch_ != nullptr; }
    float Length() const { return length_; }
    const RevoluteJointDef& StartJointDef() const { return startJointDef_; }
    const std::shared_ptr<SnotEye>& StartEye() const { return startEye_; }
    const std::shared_ptr<SnotPoint>& OwnPoint() const { return ownPoint_; }
    std::shared_ptr<BodyClip> LinkedObject() const { return linkedObject_.lock(); }
    const JointHandle& LinkJoint() const { return linkJoint_; }
    tarvel2d::Touch* DragTouch() const { return dragTouch_; }
    std::shared_ptr<BodyClip> Platform() const { return platform_.lock(); }
    tarvel2d::EventSender<>& Linked() { return linked_; }
    tarvel2d::EventSender<>& Released() { return released_; }
    float ReleaseTime() const { return releaseTime_; }
    bool Blinking() const { return blinking_; }
    bool DynamicDrag() const { return dynamicDrag_; }
    bool ReleaseRequested() const { return releaseRequested_; }
    void SetReleaseRequested(bool value) { releaseRequested_ = value; }
    bool JointRemoved() const { return jointRemoved_; }
    void SetJointRemoved(bool value) { jointRemoved_ = value; }
    bool Movable() const { return movable_; }
    bool Active() const { return active_; }
    void SetActive(bool value) { active_ = value; }
    const std::shared_ptr<tarvel2d::Node>& Highlight() const { return highlight_; }
    // The trail of a plain rope in the black style or chapter index 6, else none.
    const std::shared_ptr<BlackTail>& Tail() const { return tail_; }
    // Events for probes ("rope joined HeroBodyClip RopeCount 1").
    void Report(const std::string& line) const;
    // The touch position in physics units.
    tarvel2d::Vector2 TouchPoint(const tarvel2d::Touch& touch) const;

protected:
    // A plain rope; the strong rope answers false.
    virtual bool Plain() const { return true; }
    virtual float DragReach() const { return 2.6f; }
    virtual float SnapRadius() const { return 2.0f; }
    virtual const std::vector<std::string>& JoinSounds() const;
    std::string BaseEndClipName() const override;
    std::string BaseClipName() const override;
    void AddClipsToStage() override;
    std::shared_ptr<LongNeckSprite> CreateClip() override;

private:
    void EndBlink();
    void OnLinkedRemoved();
    void RebuildStartJoint();
    static bool Walk(const b2Body* body, std::unordered_set<const b2Body*>& visited);
    // The rope's part damping, plain ropes only.
    void SetPlainDamping(float damping);
    ISnotLinked* Linkable() const;

    float length_ = 0.0f;
    RevoluteJointDef startJointDef_;
    std::shared_ptr<SnotEye> startEye_;
    std::shared_ptr<SnotPoint> ownPoint_;
    std::weak_ptr<BodyClip> linkedObject_;
    JointHandle linkJoint_;
    tarvel2d::Action removalHandler_;
    tarvel2d::Touch* dragTouch_ = nullptr;
    std::weak_ptr<BodyClip> platform_;
    tarvel2d::EventSender<> linked_;
    tarvel2d::EventSender<> released_;
    float releaseTime_ = -1.0f;
    bool joined_ = false;
    bool blinking_ = false;
    bool dynamicDrag_ = false;
    bool releaseRequested_ = false;
    bool jointRemoved_ = false;
    bool movable_ = false;
    bool active_ = true;
    std::shared_ptr<tarvel2d::Node> highlight_;
    std::shared_ptr<BlackTail> tail_;
    std::optional<tarvel2d::CosChanger> highlightPulse_;
};

} // namespace lumbrix
