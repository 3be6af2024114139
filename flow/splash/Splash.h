#pragma once

#include "engine/input/ITouchListener.h"
#include "engine/scene/Node.h"
#include "engine/util/Callback.h"
#include "engine/util/EventSender.h"
#include "engine/util/Vector2.h"

#include <functional>
#include <memory>
#include <vector>

namespace tarvel2d {
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class FakeHeroBlack;
class RootShade;

// The first screen: the engine's logo on black with the decorative hero rolling in beside it and out
// again together with it, the intro sound, then a black fade to the headphones notice, and ExitEvent
// once, 2.8 s after the logo part ends. A touch or the back key ends the logo part at once; the touch
// is not taken, so listeners below still get it. The preload actions run, in order, when it begins.
class Splash : public tarvel2d::Node, public tarvel2d::ITouchListener {
public:
    using PreloadAction = std::function<void()>;

    // The screen's width beyond the design width: 106.66666.
    static float ExtraWidth();
    // Where the hero rests: (773.3333, 306).
    static tarvel2d::Vector2 HeroStartPoint();

    using tarvel2d::Node::Dispose;

    explicit Splash(std::vector<PreloadAction> preloadActions);
    ~Splash() override;

    tarvel2d::EventSender<>& ExitEvent() { return exitEvent_; }

    bool TouchBegin(tarvel2d::Touch& touch) override;
    bool TouchMove(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;

    // The back key: as a touch.
    void OnBackClick();

    bool Ended() const { return ended_; }
    bool Listening() const { return listening_; }
    tarvel2d::Vector2 HeroStart() const { return heroStart_; }
    tarvel2d::Vector2 Centre() const { return centre_; }
    const std::shared_ptr<RootShade>& Background() const { return background_; }
    const std::shared_ptr<tarvel2d::Sprite>& Logo() const { return logo_; }
    const std::shared_ptr<FakeHeroBlack>& Hero() const { return hero_; }
    const std::shared_ptr<RootShade>& BlackFade() const { return blackFade_; }
    // The headphones notice, once shown.
    const std::shared_ptr<tarvel2d::Node>& Notice() const { return notice_; }

protected:
    void Dispose(bool disposing) override;

private:
    void Begin();
    void SplashStarted();
    void InitializeAnimation();
    void StartAnimation();
    void AddListeners();
    void RemoveListeners();
    void PlaySplashSound();
    void ShowTarvel();
    void MoveTarvel();
    void MoveTarvelOut();
    void End();
    void HideAll();
    void ShowHeadphones();
    // Stops every playing sound unless the back end is the silent one, then applies the player's
    // switches.
    static void StopSounds();
    // Runs a member on this node's tweener after delay seconds.
    void After(float delay, void (Splash::*member)());

    tarvel2d::EventSender<> exitEvent_;
    std::vector<PreloadAction> preloadActions_;
    std::shared_ptr<RootShade> background_;
    std::shared_ptr<tarvel2d::Sprite> logo_;
    std::shared_ptr<FakeHeroBlack> hero_;
    std::shared_ptr<RootShade> blackFade_;
    std::shared_ptr<tarvel2d::Node> notice_;
    tarvel2d::Action backAction_;
    tarvel2d::Vector2 heroStart_;
    tarvel2d::Vector2 centre_;
    bool ended_ = false;
    bool listening_ = false;
    bool exitSent_ = false;
};

} // namespace lumbrix
