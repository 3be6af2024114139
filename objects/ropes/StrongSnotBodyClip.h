#pragma once

#include "objects/ropes/SnotBodyClip.h"

namespace lumbrix {

class TextureSnotSprite;

// A rope of short stiff parts drawn with a texture. It reaches only its own length, reddens as it is
// stretched past its rest length and snaps when overstretched for 0.6 s or beyond twice that length,
// unless it is all that holds the hero up in the air.
class StrongSnotBodyClip : public SnotBodyClip {
public:
    using SnotBodyClip::SnotBodyClip;

    void Initialize() override;
    void Update(float dt) override;
    void UpdateDragBodyPosition(const BodyAndPoint& target, float dt) override;

    // Whether a stretch may redden and snap the rope.
    bool CanRelease() const;
    // The current first-part-to-end distance, physics units.
    float Stretch() const;

    float InitialDistance() const { return initialDistance_; }
    float StretchThreshold() const { return stretchThreshold_; }
    float BreakLength() const { return breakLength_; }
    float Tint() const { return tint_; }
    float OverstretchTime() const { return overstretchTime_; }

protected:
    bool Plain() const override { return false; }
    float DragReach() const override { return 1.0f; }
    float SnapRadius() const override { return 1.3333334f; }
    const std::vector<std::string>& JoinSounds() const override;
    void InitSizes() override;
    std::string BaseEndClipName() const override;
    std::shared_ptr<LongNeckSprite> CreateClip() override;

private:
    std::string TextureName() const;

    float initialDistance_ = 0.0f;
    float stretchThreshold_ = 0.0f;
    float breakLength_ = 0.0f;
    float tint_ = 255.0f;
    float appliedTint_ = 255.0f;
    float overstretchTime_ = 0.0f;
};

} // namespace lumbrix
