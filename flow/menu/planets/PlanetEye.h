#pragma once

#include "world/capabilities/IVectorPositionProvider.h"
#include "objects/ropes/BackSnotEye.h"

namespace lumbrix {

// A planet's eye: with no level to watch, it glances at a point near itself and lets its gaze
// drift back across it. It is its own thing to look at. Make it with EyeBase::Make.
class PlanetEye : public BackSnotEye, public IVectorPositionProvider {
public:
    PlanetEye();

    void Update(float dt) override;
    void ChangePositionProvider() override;
    const std::vector<EyeAnimation>& Animations() const override;
    float ViewRadius() const override { return 25.0f; }
    float EyeStep() const override { return 0.25f; }

    tarvel2d::Vector2 PositionVec() const override { return lookPoint_; }
    tarvel2d::Vector2 LookPoint() const { return lookPoint_; }
    void SetLookPoint(tarvel2d::Vector2 point) { lookPoint_ = point; }
    tarvel2d::Vector2 LookVelocity() const { return lookVelocity_; }

protected:
    void CreateDefaultView() override;
    // Half the angle the glances spread over, radians.
    virtual float Spread() const;

private:
    tarvel2d::Vector2 lookPoint_;
    tarvel2d::Vector2 lookVelocity_;
};

} // namespace lumbrix
