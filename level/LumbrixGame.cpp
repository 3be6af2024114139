/*
 * Runs one level. The constructor wires up particles, wind, touches, the HUD, lighting, the camera
 * and backgrounds, listens to the engine's touches and keys, and makes restart available after 1.5
 * s. ProcessLevel builds through GameBase and, if the build throws, removes every node placed
 * through PlaceProcessed; OnLevelBuilt sizes the camera and adds backgrounds, weather and
 * particles. UpdateGame ticks every part each frame. The flow methods raise the restart, back and
 * next events, and alive_ guards delayed callbacks against a destroyed level.
 */
#include "level/LumbrixGame.h"

#include "config/ChapterStyle.h"
#include "config/LumbrixConfig.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/Key.h"
#include "engine/scene/ClickableLayer.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "level/FinishView.h"
#include "level/PausePanel.h"
#include "objects/exits/EndLevelBodyClip.h"
#include "objects/exits/EnergyBodyClip.h"
#include "objects/grass/WindManager.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/particles/GroundFall.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/particles/Portal.h"
#include "objects/particles/Weather.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticineConstants.h"
#include "progress/LevelNumbers.h"
#include "progress/LevelTable.h"
#include "progress/UserData.h"
#include "widgets/Button.h"
#include "widgets/RootShade.h"
#include "world/BodyClip.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/capabilities/IRestartable.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumbrix {

using namespace tarvel2d;

namespace {

// "1", "0.5", "5e-05".
std::string DelayText(float value) {
    char text[32];
    // %g drops trailing zeros and switches to exponent form for small values, which gives the
    // texts shown above.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

LumbrixGame::LumbrixGame(int32_t chapterIndex)
    : engine_(Tarvel2DGame::Instance()), chapterIndex_(chapterIndex), isBlack_(ChapterStyle::IsBlack(chapterIndex)),
      isWhite_(ChapterStyle::IsWhite(chapterIndex)), particles_(std::make_shared<LevelParticles>()),
      touches_(*this, eventLog_), hud_(chapterIndex),
      lighting_(chapterIndex, isBlack_, isWhite_, *particles_), camera_(*ContentNode()), backgrounds_(*this),
      scheduler_(std::make_shared<tarvel2d::Scheduler>()), backgroundLayer_(std::make_shared<Node>()) {
    registry_.SetOne(particles_);
    if (engine_ != nullptr) {
        // touchListening_ records the registration, so Detach removes only a listener that was
        // actually added.
        engine_->Touches().AddListener(this, 0);
        touchListening_ = true;
    }

    // White chapters get a gentler wind, 0.02 against 0.03.
    wind_ = std::make_shared<WindManager>(isWhite_ ? 0.02f : 0.03f);
    registry_.SetOne(wind_);
    ContentNode()->AddChild(backgroundLayer_, -10);

    // Without the engine's config there is no HUD, veil, pause panel or finish view, which is why
    // later uses of them check for null.
    if (engine_ != nullptr && engine_->Config() != nullptr)
        CreateViews();

    // An empty 1.5 s tween on the content serves as the timer that first enables restart.
    ContentNode()->GetTweener().Start(1.5f).OnComplete(WhileAlive(&LumbrixGame::EnableRestart));

    if (engine_ != nullptr) {
        // The actions are kept so that Detach can remove exactly these listeners later.
        backKeyAction_ = WhileAlive(&LumbrixGame::OnBackPress);
        restartKeyAction_ = WhileAlive(&LumbrixGame::OnRestartKey);
        engine_->Keys().AddBackKeyListener(backKeyAction_, 0);
        engine_->Keys().AddKeyListener(Key::F5, restartKeyAction_);
    }
}

Action LumbrixGame::WhileAlive(void (LumbrixGame::*member)()) {
    // The guard is tied to alive_, which the destructor drops before anything else.
    return Action(alive_.GuardHolding(this, [this, member] { (this->*member)(); }));
}

Action LumbrixGame::WhileAlive(EventSender<>& event) {
    // The event is captured by reference, so it has to be a member of this level, as nextEvent_
    // and backEvent_ are.
    return Action(alive_.GuardHolding(this, [&event] { event.SendEvent(); }));
}

void LumbrixGame::CreateViews() {
    // The pause button behaves like the back key. The HUD's restart is the soft Restart, while the
    // finish view's restart is HardRestart.
    hud_.Create(*this, WhileAlive(&LumbrixGame::OnBackPress), WhileAlive(&LumbrixGame::Restart));
    veil_ = std::make_shared<lumbrix::RootShade>(Color(0, 0, 0), LumbrixConfig::RootSize());
    AddChild(veil_, 100);
    // The veil lies at layer 100, above everything else here, and stays hidden until Restart
    // flashes it.
    veil_->SetVisible(false);

    pausePanel_ = std::make_shared<lumbrix::PausePanel>(*this);
    AddChild(pausePanel_, 15);
    finishView_ = std::make_shared<lumbrix::FinishView>(*this);
    // The finish view's skip maps to the next event, its restart to HardRestart and its menu to
    // the back event.
    finishView_->SkipEvent().AddListener(WhileAlive(nextEvent_));
    finishView_->RestartEvent().AddListener(WhileAlive(&LumbrixGame::HardRestart));
    finishView_->MenuEvent().AddListener(WhileAlive(backEvent_));
}

LumbrixGame::~LumbrixGame() {
    // alive_ is dropped first so that guarded callbacks fired during teardown do nothing.
    alive_.Drop();
    Detach();
    // Pending content tweens, including the restart and fail timers, are removed.
    ContentNode()->GetTweener().Clean();
    if (veil_)
        veil_->GetTweener().Clean();
}

void LumbrixGame::Dispose(bool disposing) {
    // Both Dispose and the destructor call Detach, and detached_ makes the second call return at
    // once.
    Detach();
    if (pausePanel_)
        pausePanel_->Dispose();
    if (finishView_)
        finishView_->Dispose();
    GameBase::Dispose(disposing);
}

void LumbrixGame::Detach() {
    if (detached_)
        return;
    detached_ = true;
    // The engine game may have gone first.
    if (engine_ == nullptr || Tarvel2DGame::Instance() != engine_)
        return;
    if (touchListening_) {
        touchListening_ = false;
        engine_->Touches().RemoveListener(this);
    }
    if (backKeyAction_)
        engine_->Keys().RemoveBackKeyListener(backKeyAction_);
    if (restartKeyAction_)
        engine_->Keys().RemoveKeyListener(Key::F5, restartKeyAction_);
}

std::shared_ptr<Node> LumbrixGame::Hold() {
    // Callers hold this strong pointer while events are sent, so the level stays alive until their
    // method returns; it is null if no shared_ptr owns the level.
    return weak_from_this().lock();
}

void LumbrixGame::LogEvent(const std::string& line) const {
    if (eventLog_)
        eventLog_(line);
}

LumbrixLevelBuilder* LumbrixGame::GameBuilder() const {
    // The result is null when the builder is not a LumbrixLevelBuilder.
    return dynamic_cast<LumbrixLevelBuilder*>(Builder().get());
}

// Loading

void LumbrixGame::LoadLevelIndex(int32_t index) {
    Maths::Seed(levelIndex_);
    levelIndex_ = index;
    if (pausePanel_)
        pausePanel_->SetLevelIndex(index);
    // Level names follow the pattern "level<index>iPhone", for example "level12iPhone".
    LoadLevel("level" + std::to_string(index) + "iPhone");
}

void LumbrixGame::LoadLevelIndex(int32_t index, const std::shared_ptr<Level>& level,
                                 const std::string& path) {
    Maths::Seed(levelIndex_);
    levelIndex_ = index;
    if (pausePanel_)
        pausePanel_->SetLevelIndex(index);
    DoLoadLevel("level" + std::to_string(index) + "iPhone", level, path);
    // After loading, the builder runs at 1.2× time, the same as in LoadLevel.
    Builder()->SetTimeScale(1.2f);
}

void LumbrixGame::LoadLevel(const std::string& name) {
    DoLoadLevel(name);
    Builder()->SetTimeScale(1.2f);
}

void LumbrixGame::ProcessLevel(const std::shared_ptr<Level>& level) {
    // The particle pointers and the background object count are saved so that a failed build can
    // put them back.
    const LevelParticles before = *particles_;
    const std::size_t backgrounds = backgrounds_.Objects().size();
    processed_.clear();
    try {
        if (engine_ != nullptr && engine_->Config() != nullptr)
            particles_->MakeForBuild(*engine_, *this);
        GameBase::ProcessLevel(level);
    } catch (...) {
        // Every node this build placed is removed if it still has a parent, and the exception is
        // then rethrown unchanged.
        for (const auto& weak : processed_) {
            if (auto node = weak.lock(); node && node->Parent() != nullptr)
                node->RemoveFromParent();
        }
        processed_.clear();
        backgrounds_.Truncate(backgrounds);
        // FlySystem, Grass and EnergySystem go back to the values they had before the build.
        particles_->FlySystem = before.FlySystem;
        particles_->Grass = before.Grass;
        particles_->EnergySystem = before.EnergySystem;
        throw;
    }
    // The list is cleared on success too, so a later build's failure removes only its own nodes.
    processed_.clear();
}

void LumbrixGame::PlaceProcessed(const std::shared_ptr<Node>& node, Node& parent, int layer) {
    // Null nodes are skipped, so optional particle systems can be passed without checks.
    if (!node)
        return;
    parent.AddChild(node, layer);
    processed_.push_back(node);
}

void LumbrixGame::OnLevelBuilt(const Level& level) {
    LevelBuilderBase& builder = *Builder();
    levelSize_ = {level.LevelProperties->GetFloat("Width"), level.LevelProperties->GetFloat("Height")};
    // The form !(x > 0) also rejects NaN, so a Width that is 0, negative, NaN or infinite throws.
    if (!(levelSize_.X > 0.0f) || !std::isfinite(levelSize_.X))
        throw InvalidDataException(ItemValues::Where("Width") + ": a level is wider than 0.");
    if (!(levelSize_.Y > 0.0f) || !std::isfinite(levelSize_.Y))
        throw InvalidDataException(ItemValues::Where("Height") + ": a level is taller than 0.");
    // Rest also returns the visible bounds in physics units, which are kept as levelBounds_.
    levelBounds_ =
        camera_.Rest(levelSize_, builder.LevelSize().Y, builder.Config().Scale, chapterIndex_, *backgroundLayer_);

    const std::shared_ptr<Node>& content = ContentNode();
    // The energy system is placed and the flies are kept clear of the energies before any
    // background is added.
    PlaceProcessed(particles_->EnergySystem, *content, 9);
    KeepFliesOffEnergies();
    backgrounds_.ProcessList(*level.LevelProperties, [this](const std::shared_ptr<Node>& node, Node& parent,
                                                            int layer) { PlaceProcessed(node, parent, layer); });

    // Weather and the later particle systems need the engine's config, so without it the build
    // ends here.
    if (engine_ == nullptr || engine_->Config() == nullptr)
        return;

    lumbrix::Weather weather = lumbrix::Weather::Create(*this, levelSize_);
    particles_->Weather = weather.System;
    particles_->WeatherKind = weather.Kind;
    if (weather.System) {
        // Each weather system chooses between the background layer and the content, and also
        // chooses its layer.
        PlaceProcessed(weather.System, weather.InBackground ? *backgroundLayer_ : *content, weather.Layer);
        LogEvent("weather " + weather.Kind + " " + std::to_string(weather.Count));
    } else {
        LogEvent("weather none");
    }

    particles_->MakeAfterBuild(*engine_, *this);
    PlaceProcessed(particles_->Dust, *content, 1);
    PlaceProcessed(particles_->GroundFallSystem, *content, -1);
    // Black chapters get no flies and no grass.
    if (!isBlack_) {
        PlaceProcessed(particles_->FlySystem, *content, 6);
        PlaceProcessed(particles_->Grass, *content, -1);
    }
}

void LumbrixGame::KeepFliesOffEnergies() {
    // Each energy's PositionVec is divided by the builder's scale, the inverse of the
    // multiplication Rest applies to pixel bounds.
    const float unit = Builder()->Config().Scale;
    for (const std::shared_ptr<BodyClip>& made : Builder()->MadeObjects()) {
        const auto* energy = dynamic_cast<const EnergyBodyClip*>(made.get());
        // Energies without a body are skipped.
        if (energy == nullptr || energy->Body() == nullptr)
            continue;
        for (const auto& weak : registry_.Grounds())
            if (auto ground = std::dynamic_pointer_cast<PlasticineBodyClip>(weak.lock()))
                ground->KeepFliesClearOf(energy->PositionVec() / unit, EnergyBodyClip::ShownRadius);
    }
}

void LumbrixGame::OnLoadLevelLevel(const std::string& name, const std::shared_ptr<Level>& level) {
    LevelBuilderBase& builder = *Builder();
    // Left, right and top are set; the bottom keeps the Borders default.
    PhysicsUtil::Borders borders;
    borders.Left = true;
    borders.Right = true;
    borders.Top = true;
    PhysicsUtil::CreateLevelBorders(builder.GroundBody(), builder.WorldSize(), borders);
    // The filter is applied after the borders are created on the ground body.
    PlasticineConstants::ApplyStaticBodiesFilter(builder.GroundBody());
}

// The frame

void LumbrixGame::UpdateGame(float dt) {
    scheduler_->Update(dt);
    ++frameCount_;
    if (Builder())
        Builder()->Update(dt);
    // Dead grounds are pruned first, then a copy of the list is walked so that an update which
    // changes it does not disturb the loop.
    registry_.PruneGrounds();
    const std::vector<std::weak_ptr<BodyClip>> grounds = registry_.Grounds();
    for (const auto& weak : grounds) {
        if (auto ground = std::dynamic_pointer_cast<PlasticineBodyClip>(weak.lock()))
            ground->UpdateGraphics(dt);
    }
    if (particles_->Grass)
        particles_->Grass->UpdateNode(dt);
    lighting_.BeginFrame();
    touches_.UpdateFreeTouches();
    backgrounds_.Update(dt);
    const std::vector<std::shared_ptr<IUpdatable>>& foregrounds = registry_.Foregrounds();
    for (std::size_t i = 0; i < foregrounds.size(); ++i) {
        // The size is read again on each pass and each pointer is copied, so foregrounds added
        // during the loop are updated this frame too.
        const std::shared_ptr<IUpdatable> foreground = foregrounds[i];
        foreground->Update(dt);
    }
    wind_->Update(dt);
}

void LumbrixGame::SetPaused(bool paused) {
    // Nothing happens when the state is unchanged, so each pause and each resume is logged once.
    if (paused == Paused())
        return;
    GameBase::SetPaused(paused);
    if (hud_.Layer())
        hud_.Layer()->SetInteractionsEnabled(!paused);
    ContentNode()->SetIsUpdating(!paused);
    // Only resuming re-enables the pause button; OpenPausePanel disables it before pausing.
    if (!paused && hud_.PauseButton())
        hud_.PauseButton()->SetEnabled(true);
    if (particles_->Weather)
        particles_->Weather->SetPaused(paused);
    LogEvent(paused ? "pause" : "resume");
}

// The flow

void LumbrixGame::Restart() {
    std::shared_ptr<Node> self = Hold();
    // Levels 0 and 66 always take the hard restart, even while restart is disabled.
    if (levelIndex_ == 0 || levelIndex_ == 66) {
        HardRestart();
        return;
    }
    if (!restartEnabled_)
        return;
    // Restart stays off until the 1.5 s timer at the end turns it back on through EnableRestart.
    SetRestartEnabled(false);
    if (veil_) {
        veil_->GetTweener().Clean();
        veil_->SetVisible(true);
        veil_->SetOpacityFloat(0.0f);
        // The veil fades in to 150/255 black over 0.3 s, then fades out and hides itself, while
        // the soft restart runs underneath it.
        veil_->GetTweener()
            .StartSequence(0.3f)
            .Tween(NodeValues::Opacity, 150.0f / 255.0f, EaseFunction(&Cubic::EaseIn))
            .Add(0.1f)
            .Add(0.6f)
            .Tween(NodeValues::Opacity, 0.0f, EaseFunction(&Cubic::EaseOut))
            .OnComplete(NodeValues::HideAction);
    }
    SoftRestart();
    ContentNode()->GetTweener().Start(1.5f).OnComplete(WhileAlive(&LumbrixGame::EnableRestart));
}

void LumbrixGame::SoftRestart() {
    SetLevelTime(0.0f);
    stars_ = 0;
    LogEvent("restart soft");
    if (LevelBuilderBase* builder = Builder().get()) {
        PhysicsWorld& world = builder->World();
        // Join order: Box2D lists the newest body first. A restart may make or destroy bodies, so
        // the walk is a snapshot and skips the dead.
        std::vector<BodyRef> bodies;
        for (b2Body* body = world.World().GetBodyList(); body != nullptr; body = body->GetNext())
            bodies.push_back(world.RefOf(body));
        std::reverse(bodies.begin(), bodies.end());
        for (const BodyRef& ref : bodies) {
            // Resolve yields null for a body that an earlier Restart in this walk destroyed.
            b2Body* body = world.Resolve(ref);
            if (body == nullptr)
                continue;
            std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(body);
            if (auto* restartable = dynamic_cast<IRestartable*>(object.get()))
                restartable->Restart();
        }
    }
    // Restartable updatables are restarted next, from a copy of the list.
    const std::vector<std::shared_ptr<IUpdatable>> updatables = Updatables();
    for (const auto& updatable : updatables) {
        if (auto* restartable = dynamic_cast<IRestartable*>(updatable.get()))
            restartable->Restart();
    }
}

void LumbrixGame::EnableRestart() {
    // Restart is never enabled after the finish, and it is not logged again when it is already on.
    if (finished_ || restartEnabled_)
        return;
    SetRestartEnabled(true);
    LogEvent("restart enabled");
}

void LumbrixGame::HardRestart() {
    std::shared_ptr<Node> self = Hold();
    // The hero is marked as leaving, the restart event is raised, and then all three events are
    // disabled so no second transition can follow.
    if (auto hero = registry_.One<HeroBodyClip>())
        hero->SetLeaving(true);
    restartEvent_.SendEvent();
    DisableEvents();
}

void LumbrixGame::Fail(float delay) {
    LogEvent("fail " + DelayText(delay));
    // A delay within 0.0001 of 0 restarts at once; otherwise a guarded timer calls Restart later,
    // which still checks restartEnabled_.
    if (std::abs(delay) < 0.0001f) {
        Restart();
        return;
    }
    ContentNode()->GetTweener().Start(delay).OnComplete(WhileAlive(&LumbrixGame::Restart));
}

void LumbrixGame::DisableRestart() {
    if (!restartEnabled_)
        return;
    SetRestartEnabled(false);
}

void LumbrixGame::ShowExitPortal() {
    if (auto exit = registry_.One<EndLevelBodyClip>())
        exit->ShowPortal();
}

void LumbrixGame::Finish(Vector2 position) {
    // finishDone_ lets Finish run only once, while finished_ is set only after the view has been
    // shown.
    if (finishDone_)
        return;
    finishDone_ = true;
    std::shared_ptr<Node> self = Hold();
    LogEvent("finish");
    if (restartEnabled_) {
        SetRestartEnabled(false);
    }
    LevelPosition place;
    int32_t score = 0;
    bool improved = false;
    if (LevelNumbers::IsSample(levelIndex_)) {
        // Samples are no places of the game: nothing is looked up or recorded.
        place = LevelNumbers::SamplePosition(levelIndex_);
        // The score is computed unsigned as stars × 1000 plus the time bonus: 3 stars and a bonus
        // of 250 give 3250.
        score = static_cast<int32_t>(static_cast<uint32_t>(stars_) * 1000u +
                                     static_cast<uint32_t>(UserData::GetTimeBonus(LevelTime())));
    } else {
        place = LevelTable::GetLevelPosition(levelIndex_);
        UserData& progress = UserData::Instance();
        const std::optional<LevelData> previous = progress.GetLevelData(place.GlobalPosition());
        score = progress.CompleteLevel(place, stars_, LevelTime());
        // A run counts as improved only when a previous record exists and the run beats its score
        // or its stars; a first completion never counts.
        improved = previous && (previous->Score < score || previous->Stars < stars_);
    }

    if (finishView_)
        finishView_->Show(place, stars_, score, LevelTime(), improved);

    hud_.HideButton(hud_.PauseButton());
    hud_.HideButton(hud_.RestartButton());
    finished_ = true;
    // The finish view joins at layer 16, above the HUD and the pause panel at 15, and the camera
    // then zooms toward the hero.
    if (finishView_)
        AddChild(finishView_, 16);
    camera_.ZoomOnFinish(position);
}

void LumbrixGame::Back() {
    std::shared_ptr<Node> self = Hold();
    if (auto hero = registry_.One<HeroBodyClip>())
        hero->SetLeaving(true);
    backEvent_.SendEvent();
    DisableEvents();
}

void LumbrixGame::Skip() {
    std::shared_ptr<Node> self = Hold();
    if (auto hero = registry_.One<HeroBodyClip>())
        hero->SetLeaving(true);
    // Samples are not recorded as skipped.
    if (!LevelNumbers::IsSample(levelIndex_))
        UserData::Instance().SkipLevel(LevelTable::GetLevelPosition(levelIndex_));
    nextEvent_.SendEvent();
    DisableEvents();
}

void LumbrixGame::DisableEvents() {
    restartEvent_.SetEnabled(false);
    backEvent_.SetEnabled(false);
    nextEvent_.SetEnabled(false);
}

void LumbrixGame::OnBackPress() {
    std::shared_ptr<Node> self = Hold();
    // Back is ignored while the hero moves into the exit before the level counts as completed.
    if (EnteringEndPortal())
        return;
    // After the finish, back leaves the level and removes the back-key listener so that a second
    // press does nothing.
    if (finished_) {
        Back();
        if (engine_ != nullptr && Tarvel2DGame::Instance() == engine_ && backKeyAction_)
            engine_->Keys().RemoveBackKeyListener(backKeyAction_);
        return;
    }
    // Before the finish, back toggles the pause panel.
    if (pausePanel_ && pausePanel_->Visible())
        pausePanel_->Hide();
    else
        OpenPausePanel();
}

void LumbrixGame::OnRestartKey() {
    // F5 restarts only when the restart button could be used: enabled, not paused, not finished
    // and not hidden.
    if (restartEnabled_ && !Paused() && !finished_ && !hud_.RestartButtonHidden())
        Restart();
}

void LumbrixGame::PauseForFocusLoss() {
    // Losing focus opens the pause panel unless the level is finished or the panel is already
    // showing.
    if (finished_ || (pausePanel_ && pausePanel_->Visible()))
        return;
    OpenPausePanel();
}

bool LumbrixGame::Settling() const {
    return pausePanel_ && pausePanel_->Tweening();
}

void LumbrixGame::OpenPausePanel() {
    if (hud_.PauseButton())
        hud_.PauseButton()->SetEnabled(false);
    if (pausePanel_)
        pausePanel_->Show();
    SetPaused(true);
}

void LumbrixGame::SetRestartEnabled(bool enabled) {
    restartEnabled_ = enabled;
    // The level's flag and the HUD button always change together through this method.
    hud_.RefreshRestartButton(enabled);
}

void LumbrixGame::HideBonuses() {
    // The exit portal is hidden, and the energies become invisible and transparent; ShowBonuses
    // reverses this with a 2 s fade-in.
    if (auto exit = registry_.One<EndLevelBodyClip>(); exit && exit->GetPortal())
        exit->GetPortal()->SetVisible(false);
    if (const auto& energy = particles_->EnergySystem) {
        energy->SetVisible(false);
        energy->SetOpacityFloat(0.0f);
    }
}

void LumbrixGame::ShowBonuses() {
    if (auto exit = registry_.One<EndLevelBodyClip>()) {
        if (exit->GetPortal())
            exit->GetPortal()->SetVisible(true);
        exit->ShowPortal();
    }
    if (const auto& energy = particles_->EnergySystem) {
        energy->SetVisible(true);
        TweeningExtensions::FadeTo(*energy, 2.0f, 1.0f);
    }
}

void LumbrixGame::ZoomToScaleTime(Vector2 point, float scale, float time) {
    camera_.ZoomToScaleTime(point, scale, time);
}

void LumbrixGame::RenewGround() {
    // Every restartable ground is restarted, from a copy of the list.
    const std::vector<std::weak_ptr<BodyClip>> grounds = registry_.Grounds();
    for (const auto& weak : grounds) {
        std::shared_ptr<BodyClip> ground = weak.lock();
        if (auto* restartable = dynamic_cast<IRestartable*>(ground.get()))
            restartable->Restart();
    }
}

bool LumbrixGame::EnteringEndPortal() const {
    std::shared_ptr<HeroBodyClip> hero = registry_.One<HeroBodyClip>();
    // This is true from the moment the hero heads for its target until the level counts as
    // completed.
    return hero && hero->MovingToTarget() && !hero->LevelCompleted();
}

// Touches

bool LumbrixGame::TouchBegin(Touch& touch) {
    // Touches are refused, by returning false, when hints are off or the game is paused; move, end
    // and release always reach touches_.
    if (!hintsAllowed_ || Paused())
        return false;
    // Each touch handler holds the level for the length of its call.
    std::shared_ptr<Node> self = Hold();
    touches_.Begin(touch);
    return true;
}

bool LumbrixGame::TouchMove(Touch& touch) {
    std::shared_ptr<Node> self = Hold();
    touches_.Move(touch);
    return true;
}

void LumbrixGame::TouchEnd(Touch& touch) {
    std::shared_ptr<Node> self = Hold();
    touches_.End(touch);
}

void LumbrixGame::ReleaseTouch(Touch& touch) {
    std::shared_ptr<Node> self = Hold();
    touches_.Release(touch);
}

} // namespace lumbrix
