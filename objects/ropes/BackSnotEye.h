#pragma once

#include "objects/eyes/MonsterEye.h"

namespace lumbrix {

// The background rope creature's big eye: its own blink clips and view, a pupil that roams 30
// pixels, and a white that follows the pupil a little.
class BackSnotEye : public MonsterEye {
public:
    using MonsterEye::MonsterEye;

    void Update(float dt) override;
    const std::vector<EyeAnimation>& Animations() const override;
    float ViewRadius() const override { return 30.0f; }
    float EyeStep() const override { return eyeStep_; }
    void SetEyeStep(float step) { eyeStep_ = step; }

protected:
    void CreateDefaultView() override;

private:
    float eyeStep_ = 0.5f;
};

} // namespace lumbrix
