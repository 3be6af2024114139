#pragma once

#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace tarvel2d {
class MovieClip;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

// The decorative hero's eye on the level-complete view: an eye and an eyeball that moves toward
// the view angle and distance by 2 units a frame, within a radius of 12. It has no random
// animations; Smile and Blink play once and replace a running animation. Made with Make.
class FakeHeroEye : public tarvel2d::Node {
public:
    static constexpr float ViewRadius = 12.0f;
    static constexpr float EyeBallStep = 2.0f;

    template <class T = FakeHeroEye> static std::shared_ptr<T> Make() {
        auto eye = std::make_shared<T>();
        static_cast<FakeHeroEye&>(*eye).Build();
        return eye;
    }

    void SetViewAngle(float angle, float distance);
    // Pixels per frame the eyeball moves toward its place (EyeBallStep at first).
    float EyeBallStepValue() const { return eyeBallStep_; }
    void SetEyeBallStep(float step) { eyeBallStep_ = step; }
    float ViewAngle() const { return viewAngle_; }
    float ViewDistance() const { return viewDistance_; }
    void Smile();
    void Blink();
    // The last animation played: "smile", "blink", or "" before any.
    const std::string& LastPlayed() const { return playing_; }
    const std::shared_ptr<tarvel2d::Sprite>& EyeBall() const { return eyeBall_; }
    void Update(float dt) override;

protected:
    // The clip name of a base name, in this eye's style.
    virtual std::string ProcessName(const std::string& name) const { return name; }
    virtual std::string EyeBallName() const { return ProcessName("McFakeHeroEyeBall"); }

private:
    void Build();
    void Play(const std::string& clip, const std::string& what);

    std::shared_ptr<tarvel2d::Sprite> eye_;
    std::shared_ptr<tarvel2d::MovieClip> animation_;
    std::shared_ptr<tarvel2d::Sprite> eyeBall_;
    std::string playing_;
    float viewAngle_ = 0.0f;
    float viewDistance_ = 0.0f;
    float eyeBallStep_ = EyeBallStep;
};

class FakeHeroEyeBlack : public FakeHeroEye {
protected:
    std::string ProcessName(const std::string& name) const override;
};

class FakeHeroEyeWhite : public FakeHeroEyeBlack {
protected:
    std::string EyeBallName() const override { return "McFakeHeroEyeBallWhite"; }
};

class FakeHeroEyeGreen : public FakeHeroEyeWhite {
protected:
    std::string EyeBallName() const override { return "McFakeHeroEyeBall_6"; }
};

} // namespace lumbrix
