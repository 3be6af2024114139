/*
 * Runs the startup splash as a chain of timed steps on the node's own tweener. Begin runs 0.1 s
 * after construction, runs the preload actions, then shows the logo; a fake hero rolls in and out,
 * the screen fades to black, a headphones notice shows, and then the exit event is sent. A touch
 * or the back key calls End early, which stops sounds, drops listeners and starts the fade.
 * ended_, exitSent_ and listening_ keep each of those steps from running twice.
 */
#include "flow/splash/Splash.h"

#include "config/LumbrixConfig.h"
#include "config/LumbrixConstants.h"
#include "config/ScreenConstants.h"
#include "config/Sounds.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/MovieClip.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Sprite.h"
#include "engine/sound/NullAudioBackend.h"
#include "engine/sound/SoundManager.h"
#include "engine/text/TextAlign.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "progress/UserData.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "level/FakeHero.h"
#include "level/FakeHeroEye.h"
#include "objects/hero/HeroTail.h"
#include "widgets/RootShade.h"

namespace lumbrix {

using tarvel2d::Color;
using tarvel2d::EaseFunction;
using tarvel2d::NodeValues;
using tarvel2d::Sprite;
using tarvel2d::Tarvel2DGame;
using tarvel2d::Vector2;

namespace {

tarvel2d::EaseFunction SplashEaseOut() {
    return EaseFunction(&tarvel2d::Cubic::EaseOut);
}
tarvel2d::EaseFunction SplashEaseIn() {
    return EaseFunction(&tarvel2d::Cubic::EaseIn);
}

} // namespace

float Splash::ExtraWidth() {
    // Computed on first call and kept: how much wider the screen is than the design size.
    static const float extra = ScreenConstants::ScreenSize.X - ScreenConstants::OsSizes::DesignSize.X;
    return extra;
}

Vector2 Splash::HeroStartPoint() {
    // With no extra width this gives (720, 306); with 160 extra, (800, 306).
    return {(ExtraWidth() * 0.25f + 360.0f) * 2.0f, 153.0f * 2.0f};
}

Splash::Splash(std::vector<PreloadAction> preloadActions)
    : preloadActions_(std::move(preloadActions)), heroStart_(HeroStartPoint()) {
    // Nothing is drawn or loaded before Begin. The tweener is this node's own: it goes with it.
    After(0.1f, &Splash::Begin);
}

Splash::~Splash() {
    // Touches holds this node as a raw pointer, so it must be removed before the node goes.
    RemoveListeners();
}

void Splash::After(float delay, void (Splash::*member)()) {
    // The callback holds a raw this; it runs on the node's own tweener.
    GetTweener().Start(delay).OnComplete([this, member] { (this->*member)(); });
}

void Splash::Dispose(bool disposing) {
    RemoveListeners();
    Node::Dispose(disposing);
    // Cleared after the base dispose so no exit listener outlives the splash.
    exitEvent_.Clear();
}

void Splash::Begin() {
    Tarvel2DGame& game = *Tarvel2DGame::Instance();
    // Loaded once so the level's first eye does not wait for it; the cache keeps it.
    game.LoadMovieClipData("fakeHero/McFakeHeroEyeOpen");
    background_ = std::make_shared<RootShade>(Color(255, 255, 255), LumbrixConfig::RootSize());
    AddChild(background_, 0);
    centre_ = ScreenConstants::ScreenCenter;
    // Offsets the node so centre_ lands at the root's centre: a root of 1200 by 800 and a centre
    // of (640, 400) give (-40, 0).
    SetPosition(LumbrixConfig::RootSize() / 2.0f - centre_);
    // The splash is moved to centre its art: its shades still cover the root.
    background_->Follow(Position());
    SplashStarted();
    InitializeAnimation();
    After(0.01f, &Splash::StartAnimation);
}

void Splash::SplashStarted() {
    // The screen does not update while they run.
    const std::vector<PreloadAction> actions = preloadActions_;
    for (const PreloadAction& action : actions)
        action();
}

void Splash::InitializeAnimation() {
    ShowTarvel();
    // The shade is white while the preload actions run and turns black once the logo is added.
    background_->SetColor(Color(0, 0, 0, 255));
}

void Splash::StartAnimation() {
    AddListeners();
    // The intro sound starts 0.9 s after listening begins.
    After(0.9f, &Splash::PlaySplashSound);
}

void Splash::AddListeners() {
    // Guards against registering the same listeners twice.
    if (listening_)
        return;
    Tarvel2DGame& game = *Tarvel2DGame::Instance();
    std::weak_ptr<Node> weak = weak_from_this();
    // Captures weakly, so the key listener does not keep the splash alive and does nothing once it
    // is gone.
    backAction_ = tarvel2d::Action([weak] {
        if (std::shared_ptr<Node> held = weak.lock())
            static_cast<Splash&>(*held).OnBackClick();
    });
    game.Keys().AddBackKeyListener(backAction_, 0);
    game.Touches().AddListener(this, 0);
    listening_ = true;
}

void Splash::RemoveListeners() {
    if (!listening_)
        return;
    // Cleared first so calls from End, Dispose and the destructor remove the listeners only once.
    listening_ = false;
    Tarvel2DGame* game = Tarvel2DGame::Instance();
    if (game == nullptr)
        return;
    game->Keys().RemoveBackKeyListener(backAction_);
    try {
        game->Touches().RemoveListener(this);
    } catch (const tarvel2d::KeyNotFoundException&) {
        // Registered with a game that has gone since: nothing to remove.
    }
}

void Splash::PlaySplashSound() {
    UserData::Instance().RefreshSoundManager();
    // Skipped if End already ran, as after a tap within the first 0.9 s.
    if (!ended_)
        tarvel2d::SoundManager::PlaySound(Sounds::Intro(), 1.0f);
}

void Splash::ShowTarvel() {
    logo_ = std::make_shared<Sprite>(Tarvel2DGame::Instance()->LoadSpriteData("loading/McTarvelLogo"));
    logo_->SetPosition(centre_);
    AddChild(logo_, 0);
    // The logo shows alone for 1.5 s before the hero arrives.
    After(1.5f, &Splash::MoveTarvel);
}

void Splash::MoveTarvel() {
    hero_ = FakeHero::Make<FakeHeroBlack>();
    // Starts a screen width / 2.5 to the right, then eases in to heroStart_ over 1 s while its
    // background turns 3π.
    hero_->SetPosition(heroStart_ + Vector2(ScreenConstants::ScreenSize.X / 2.5f, 0.0f));
    hero_->SetScale(0.7f);
    AddChild(hero_, 0);
    hero_->GetTweener().Start(1.0f).Tween(NodeValues::Position, heroStart_, SplashEaseOut());
    tarvel2d::TweeningExtensions::RotateTo(*hero_->Background(), 1.0f, 3.0f * tarvel2d::Maths::Pi,
                                           SplashEaseOut());
    if (hero_->Tail()) {
        hero_->Tail()->TargetAngle = -2.0f * tarvel2d::Maths::Pi;
        hero_->Tail()->Speed = 3.0f;
    }
    hero_->SetViewAngle(-tarvel2d::Maths::Pi, 1.0f);
    // Leaves 0.2 s after the 1 s arrival ends.
    After(1.2f, &Splash::MoveTarvelOut);
}

void Splash::MoveTarvelOut() {
    // Hero and logo both move right by 0.8 of the screen width, easing in.
    const Vector2 offset(ScreenConstants::ScreenSize.X * 0.8f, 0.0f);
    hero_->GetTweener().Start(1.0f).Tween(NodeValues::Position, heroStart_ + offset, SplashEaseIn());
    tarvel2d::TweeningExtensions::RotateTo(*hero_->Background(), 1.0f, -3.0f * tarvel2d::Maths::Pi,
                                           SplashEaseIn());
    if (hero_->Tail()) {
        hero_->Tail()->TargetAngle = -tarvel2d::Maths::Pi;
        hero_->Tail()->Speed = 3.0f;
    }
    hero_->SetViewAngle(0.0f, 1.0f);
    hero_->Eye()->SetEyeBallStep(0.2f);
    logo_->GetTweener().Start(1.0f).Tween(NodeValues::Position, centre_ + offset, SplashEaseIn());
    // End comes 0.5 s after the 1 s exit tweens finish.
    After(1.5f, &Splash::End);
}

void Splash::StopSounds() {
    // Stops sounds only on a backend other than NullAudioBackend; the sound manager is refreshed
    // either way.
    if (dynamic_cast<tarvel2d::NullAudioBackend*>(&tarvel2d::SoundManager::Backend()) == nullptr)
        tarvel2d::SoundManager::Backend().StopAllSounds();
    UserData::Instance().RefreshSoundManager();
}

void Splash::End() {
    // Touches, the back key and the timed call can each reach End; only the first goes on.
    if (ended_)
        return;
    StopSounds();
    RemoveListeners();
    HideAll();
    ended_ = true;
}

void Splash::HideAll() {
    blackFade_ = std::make_shared<RootShade>(Color(0, 0, 0), LumbrixConfig::RootSize());
    blackFade_->Follow(Position());
    blackFade_->SetOpacityFloat(0.0f);
    // Layer 10 puts the fade above the art added at layer 0.
    AddChild(blackFade_, 10);
    // Fades to opaque over 0.3 s, then shows the notice.
    tarvel2d::TweeningExtensions::FadeTo(*blackFade_, 0.3f, 1.0f).OnComplete([this] { ShowHeadphones(); });
}

void Splash::ShowHeadphones() {
    Tarvel2DGame& game = *Tarvel2DGame::Instance();
    notice_ = std::make_shared<Node>();
    auto shade = std::make_shared<RootShade>(Color(0, 0, 0), LumbrixConfig::RootSize());
    // Follows the node's offset like the background, so the shade still covers the root.
    shade->Follow(Position());
    notice_->AddChild(shade, 0);
    auto headphones = std::make_shared<Sprite>(game.LoadSpriteData("loading/McHeadphones"));
    headphones->SetPosition(ScreenConstants::ScreenCenter);
    notice_->AddChild(headphones, 0);
    std::shared_ptr<LumbrixLabel> label = LumbrixLabelUtil::CreateMultilineLabel(22.0f, "USE_HEADPHONES");
    label->SetColor(LumbrixConstants::UiGray);
    label->SetAlignment(tarvel2d::TextAlign::Center);
    label->SetAnchorX(0.5f);
    // Centred under the picture, wherever its art is anchored.
    label->SetPosition({(0.5f - headphones->Anchor().X) * headphones->Size().X, -160.0f});
    headphones->AddChild(label, 0);
    notice_->SetOpacityFloat(0.0f);
    AddChild(notice_, 10);
    // Fades in over 0.5 s, holds 2 s, then sends the exit event once.
    notice_->GetTweener().StartSequence(0.5f).Tween(NodeValues::Opacity, 1.0f).Add(2.0f).OnComplete([this] {
        if (exitSent_)
            return;
        exitSent_ = true;
        // The strong reference keeps the splash alive while exit handlers may remove it.
        std::shared_ptr<Node> held = weak_from_this().lock();
        exitEvent_.SendEvent();
    });
}

bool Splash::TouchBegin(tarvel2d::Touch&) {
    // Keeps the splash alive through End, which may drop its last other owner.
    std::shared_ptr<Node> held = weak_from_this().lock();
    StopSounds();
    End();
    return false;
}

bool Splash::TouchMove(tarvel2d::Touch&) {
    return false;
}

void Splash::TouchEnd(tarvel2d::Touch&) {}

void Splash::OnBackClick() {
    // Same as a touch: stop sounds and end.
    StopSounds();
    End();
}

} // namespace lumbrix
