#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IClickable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvel2d {
class Node;
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class FlyEye;
class FlyWings;

// The fly creature: a ball with one eye and two pairs of wings that hangs in the air at its home,
// takes off now and then, buzzes about in short pushes, comes home and lands. A touch on it or the
// hero coming close scares it off at once; touches never capture it.
//
// Two-phase: the factory makes it, shares it, then calls Init(), which builds the eye and the wings
// and schedules the first flight (scheduling needs the shared object).
class FlyBodyClip : public LumbrixBodyClip, public IClickable {
public:
    // The factory's view is dropped for the fly's own body sprite. ArgumentException without a body.
    FlyBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                std::shared_ptr<Hashtable> config);

    void Init();

    void Update(float dt) override;

    // IClickable.
    int32_t Priority(tarvel2d::Vector2 point) override { return 0; }
    float TouchDistance(tarvel2d::Vector2 point) override { return LumbrixBodyClip::TouchDistance(point); }
    bool AcceptFreeTouches() override { return false; }
    // Scares the fly from the finger, which its eye then follows; never takes the touch.
    bool TouchBegan(tarvel2d::Touch& touch) override;
    void TouchMove(tarvel2d::Touch& touch) override {}
    void TouchEnd(tarvel2d::Touch& touch) override {}

    // Takes flight from the point (physics units), or pushes away from it when already flying.
    void Scare(tarvel2d::Vector2 point);
    void StartFly();
    // One beat of a flight: a push, and the next beat scheduled; or home when the flight is over.
    void Fly();
    void FlyOut(float power);
    void FlyOutAngle(float power, float angle);
    // Stops and gives one push toward home, proportional to the way left (none at home).
    void EndFly();
    void TryStop();
    // One push back inward when the view is within the margin of the level's edge.
    void CheckOutOfBorder();
    void SetFlying(bool flying);

    const std::shared_ptr<FlyEye>& Eye() const { return eye_; }
    const std::shared_ptr<FlyWings>& LeftWings() const { return leftWings_; }
    const std::shared_ptr<FlyWings>& RightWings() const { return rightWings_; }
    // Level time, seconds.
    float FlightEnd() const { return flightEnd_; }
    float ScaredUntil() const { return scaredUntil_; }
    float NextHeroScare() const { return nextHeroScare_; }
    bool Flying() const { return flying_; }
    bool Landed() const { return landed_; }
    // Physics units.
    tarvel2d::Vector2 Home() const { return home_; }

    // Pixels.
    static constexpr tarvel2d::Vector2 WingOffset{8.0f, 2.0f};
    static constexpr float BorderMargin = 50.0f;
    // Physics units.
    static constexpr float HomeRange = 6.6666665f;
    static constexpr float HeroScareRange = 1.6666666f;
    static constexpr float LandRange = 0.1f;
    // Seconds.
    static constexpr float HeroScarePause = 2.0f;
    static constexpr float ScareLook = 2.0f;

private:
    void ToBackground();
    void ToForeground();
    void ScheduleFly();
    void ScheduleSelf(void (FlyBodyClip::*member)(), float delay);
    void PushAlong(float power, float angle);
    float LevelTime() const;
    void Report(const std::string& what) const;

    std::shared_ptr<FlyEye> eye_;
    std::shared_ptr<FlyWings> leftWings_;
    std::shared_ptr<FlyWings> rightWings_;
    float flightEnd_ = 0.0f;
    float scaredUntil_ = 0.0f;
    float nextHeroScare_ = 0.0f;
    bool flying_ = false;
    bool landed_ = false;
    tarvel2d::Vector2 home_;
};

} // namespace lumbrix
