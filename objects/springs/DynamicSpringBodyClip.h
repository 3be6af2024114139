#pragma once

#include "engine/util/Vector2.h"
#include "objects/springs/SpringBodyClip.h"

#include <memory>

namespace lumbrix {

// A spring whose own body moves or turns. A held creature is carried along rigidly with the
// spring's body, and the smoke leaves from where the mouth is now. Springs of this kind cast no
// shadow.
class DynamicSpringBodyClip : public SpringBodyClip {
public:
    using SpringBodyClip::SpringBodyClip;

    void Update(float dt) override;
    void SetSticked(const std::shared_ptr<BodyClip>& creature) override;
    void CreateShadow() override {}
    // Carries the held creature by the spring's move since the last update (ignoring contacts,
    // pairs updated), then pulls it as a fixed spring does.
    void UpdateSticked() override;
    // Records where the held creature is, in the world and in the spring's frame.
    void RefreshPositions();

    // The spring's body moved or turned since the last update that saw it change (exact compare).
    bool TransformChanged() const;

    float LastAngle() const { return lastAngle_; }
    float StickAngle() const { return stickAngle_; }
    tarvel2d::Vector2 StickLocal() const { return stickLocal_; }
    tarvel2d::Vector2 StickWorld() const { return stickWorld_; }
    tarvel2d::Vector2 LastPosition() const { return lastPosition_; }

private:
    float lastAngle_ = 0.0f;
    float stickAngle_ = 0.0f;
    tarvel2d::Vector2 stickLocal_;
    tarvel2d::Vector2 stickWorld_;
    tarvel2d::Vector2 lastPosition_;
};

} // namespace lumbrix
