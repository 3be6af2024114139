#pragma once

#include "world/capabilities/IClickable.h"
#include "objects/ropes/SnotBodyClipBase.h"

namespace lumbrix {

class BackSnotEye;

// A rope creature in the level's background: it hangs behind the play with an eye at its end, sways
// toward where the eye looks, and flinches at a touch without ever taking it.
class BackSnotBodyClip : public SnotBodyClipBase, public IClickable {
public:
    // "scale" (a point) is required in the settings.
    BackSnotBodyClip(LevelBuilderBase* builder, std::shared_ptr<SnotData> data,
                     std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config);

    void Initialize() override;
    void Update(float dt) override;
    b2Body* EyeBody() const override { return Body(); }
    int Layer() const override { return -9; }

    // IClickable: reacts and passes every touch on.
    int32_t Priority(tarvel2d::Vector2 point) override { return -1; }
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool AcceptFreeTouches() override { return false; }
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override {}
    void TouchMove(tarvel2d::Touch& touch) override {}

    float SwayAmplitude() const { return swayAmplitude_; }
    float SwayPhase() const { return swayPhase_; }
    float SwaySpeed() const { return swaySpeed_; }
    bool Rotated() const { return rotated_; }
    bool RotatedKnown() const { return rotatedKnown_; }
    // The force of this frame's sway, physics units.
    tarvel2d::Vector2 LastSway() const { return lastSway_; }
    // Upright when the offset (degrees), wrapped into [-180, 180), lies in (-90, 0].
    static bool IsRotated(float rotationOffsetDegrees);

protected:
    std::string BaseEndClipName() const override { return "McBackSnotBase"; }
    std::string BaseClipName() const override { return "McBackSnotBase"; }
    std::shared_ptr<MonsterEye> CreateEye() override;
    std::shared_ptr<LongNeckSprite> CreateClip() override;

private:
    tarvel2d::Vector2 scale_;
    float swayAmplitude_ = 0.25f;
    float swayPhase_ = 0.0f;
    float swaySpeed_ = 0.0f;
    bool rotated_ = false;
    bool rotatedKnown_ = false;
    tarvel2d::Vector2 lastSway_;
    std::shared_ptr<tarvel2d::Node> preloadedBlink_;
};

} // namespace lumbrix
