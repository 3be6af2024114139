#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IRestartable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarvel2d {
class IAnimatedNode;
}

namespace lumbrix {

// Spikes that make the hero or the balloon explode when a contact starts. After a kill the
// spikes' movie plays forward once and they rest for 2 s, then reopen (the movie backwards).
// Circular spikes ("Circle" in the view type) breathe in scale and drift round their start.
//
// Two-phase: the factory makes them, then Init() reads "viewType" (required), swaps the view for
// the style's clip and starts the idle actions.
class SimpleSpikesBodyClip : public LumbrixBodyClip, public IRestartable {
public:
    // Level seconds the spikes rest after a kill.
    static constexpr float RestTime = 2.0f;

    using LumbrixBodyClip::LumbrixBodyClip;
    ~SimpleSpikesBodyClip() override;

    // An InvalidDataException naming "viewType" when it is absent.
    virtual void Init();

    // The catalog clip for the view type in the style: "_6" in chapter index 6, "_5" in chapter
    // index 4, else "White" in the white style and "Black" otherwise. None when the level keeps
    // its own view (the black style, chapter index 5).
    static std::optional<std::string> StyledClipName(const std::string& viewType, int32_t chapterIndex,
                                                     bool white, bool black);

    const std::shared_ptr<tarvel2d::Node>& Clip() const override { return view_; }
    void Update(float dt) override;
    // Circular spikes keep their own place.
    void UpdatePosition() override;
    void UpdateRotation() override;
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;
    // The idle actions resume at the next update if they had stopped.
    void Restart() override;

    bool IsCircle() const { return isCircle_; }
    bool Moving() const { return moving_; }
    float LastActionTime() const { return lastActionTime_; }
    tarvel2d::Vector2 StartPosition() const { return startPosition_; }
    float StartScale() const { return startScale_; }
    float DriftSpeed() const { return driftSpeed_; }
    float DriftHeading() const { return driftHeading_; }

private:
    void RunActions();
    void Drift(float dt);
    tarvel2d::IAnimatedNode* Movie() const;

    std::shared_ptr<tarvel2d::Node> view_;
    tarvel2d::Vector2 startPosition_;
    float startScale_ = 1.0f;
    float lastActionTime_ = -2.0f;
    float driftSpeed_ = 0.0f;
    float driftHeading_ = 0.0f;
    float driftTurnSpeed_ = 0.0f;
    bool isCircle_ = false;
    bool moving_ = false;
};

} // namespace lumbrix
