#pragma once

#include "objects/hero/HeroBodyClip.h"

#include <memory>
#include <vector>

namespace lumbrix {

class BackMovieStripes;
class EndRoseBodyClip;
class EnergyPart;
class Outro;

// The final level's hero. Once the last exit has drawn it in, it trembles for 8 s while the ending
// music starts, lights fly from it to the rose (one per three stars the player holds), letterbox
// stripes with a back button close in and the camera zooms on it; then it creeps about 124 pixels
// to the left, stops and looks at the rose. A saved rose makes it smile; otherwise it watches the
// rose's tear, looks away and back, and turns sad. The outro with the credits follows.
class EndHeroBodyClip : public HeroBodyClip {
public:
    static constexpr float WalkDistance = 124.0f;
    static constexpr float MaxLightSpeed = 600.0f;

    using HeroBodyClip::HeroBodyClip;

    void Init() override;
    void Update(float dt) override;
    void FinishReached() override;
    void UpdateShadow(float dt) override;

    const std::vector<std::shared_ptr<EnergyPart>>& Lights() const { return lights_; }
    const std::shared_ptr<Outro>& GetOutro() const { return outro_; }
    const std::shared_ptr<BackMovieStripes>& Stripes() const { return stripes_; }
    float LightSpeed() const { return lightSpeed_; }
    float WalkStartX() const { return walkStartX_; }
    bool Walking() const { return walking_; }
    bool Stopped() const { return stopped_; }
    // The lights the player's stars give: their sum over the saved places ÷ 3.
    static float LightCount();

private:
    void AfterShake();
    void CreateLights();
    void CreateLight();
    void AddStripesView();
    void PlayShakeSound();
    void StopWalk();
    void LookAtRose();
    void SmileAfterLook();
    void LookAtTear();
    void LookAway();
    void BecomeSad();
    void ShowOutro();
    void OnBack();
    void Look(float angle);
    // The level's rose, or none (logged once) when the level lacks it.
    std::shared_ptr<EndRoseBodyClip> Rose();
    void After(float delay, void (EndHeroBodyClip::*member)());

    std::vector<std::shared_ptr<EnergyPart>> lights_;
    std::shared_ptr<Outro> outro_;
    std::shared_ptr<BackMovieStripes> stripes_;
    float lightSpeed_ = 200.0f;
    float walkStartX_ = 0.0f;
    bool walking_ = false;
    bool stopped_ = false;
    bool roseSaved_ = false;
    bool roseMissingLogged_ = false;
};

} // namespace lumbrix
