#include "level/LumbrixGame.h"

#include "world/BackgroundBase.h"
#include "world/BackgroundFactory.h"
#include "world/BodyClip.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "content/levels/LevelValue.h"
#include "engine/Tarvel2DGame.h"
#include "engine/input/ClickableLayer.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"
#include "engine/scene/NodeValues.h"
#include "engine/scene/Sprite.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/TweeningExtensions.h"
#include "engine/util/ColorExtensions.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "engine/util/TypeName.h"
#include "progress/LevelTable.h"
#include "widgets/Button.h"
#include "level/FinishView.h"
#include "level/PausePanel.h"
#include "widgets/RootShade.h"
#include "progress/UserData.h"
#include "world/ClickableComparer.h"
#include "level/CoveredButtons.h"
#include "progress/LevelNumbers.h"
#include "config/LumbrixConfig.h"
#include "config/LumbrixConstants.h"
#include "config/ScreenConstants.h"
#include "world/TouchPositionProvider.h"
#include "world/capabilities/IClickable.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/capabilities/IPositionDepedent.h"
#include "world/capabilities/IRestartable.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/exits/EndLevelBodyClip.h"
#include "objects/exits/EnergyBodyClip.h"
#include "objects/grass/WindManager.h"
#include "objects/particles/GroundFall.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticineConstants.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/particles/Portal.h"
#include "objects/particles/Weather.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>

namespace lumbrix {

using namespace tarvel2d;

namespace {

constexpr float DisabledButtonOpacity = 150.0f / 255.0f;
constexpr float LevelPi = 3.14159274f;

// "1", "0.5", "5e-05".
std::string DelayText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

template <class E> [[noreturn]] void WithPrefix(const E& error, const std::string& prefix) {
    throw E(prefix + error.what());
}

// Inside a catch block: the error again, of the same kind, led by the name of what failed.
[[noreturn]] void RethrowForBackground(const std::string& prefix) {
    try {
        throw;
    } catch (const KeyNotFoundException& error) {
        WithPrefix(error, prefix);
    } catch (const InvalidCastException& error) {
        WithPrefix(error, prefix);
    } catch (const InvalidDataException& error) {
        WithPrefix(error, prefix);
    } catch (const FormatException& error) {
        WithPrefix(error, prefix);
    } catch (const OverflowException& error) {
        WithPrefix(error, prefix);
    } catch (const ArgumentException& error) {
        throw InvalidDataException(prefix + error.what());
    }
    throw;
}

// The chapter's HUD colour.
Color HudColor(int32_t chapter, bool isBlack, bool isWhite) {
    if (chapter == 5)
        return LumbrixConstants::Violet;
    if (chapter == 6)
        return LumbrixConstants::Green;
    if (chapter == 4 || isWhite)
        return LumbrixConstants::UiGray;
    if (isBlack)
        return LumbrixConstants::DarkBlue * 2.0f;
    return LumbrixConstants::UiGray;
}

// cos and sin, exact at the quarter turns.
void ExactCosSin(float angle, float& c, float& s) {
    constexpr float Tolerance = 1.745e-5f;
    const float turned = Maths::ModPositive(angle, 2.0f * LevelPi);
    const float quarters[] = {0.0f, LevelPi / 2.0f, LevelPi, 3.0f * LevelPi / 2.0f, 2.0f * LevelPi};
    const float exactCos[] = {1.0f, 0.0f, -1.0f, 0.0f, 1.0f};
    const float exactSin[] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        if (std::abs(turned - quarters[i]) < Tolerance) {
            c = exactCos[i];
            s = exactSin[i];
            return;
        }
    }
    c = std::cos(angle);
    s = std::sin(angle);
}

} // namespace

LumbrixGame::LumbrixGame(int32_t chapterIndex)
    : alive_(std::make_shared<bool>(true)), engine_(Tarvel2DGame::Instance()), isBlack_(chapterIndex == 1),
      isWhite_(chapterIndex == 3), scheduler_(std::make_shared<tarvel2d::Scheduler>()),
      backgroundLayer_(std::make_shared<Node>()), chapterIndex_(chapterIndex) {
    snotPoints_.reserve(64);
    grounds_.reserve(8);

    const Vector2 screen = ScreenConstants::ScreenSize;
    const Vector2 light = isBlack_ ? Vector2(screen.X * 0.5f, screen.Y * 2.0f) : screen;
    lightPoint_ = light * Box2DConfig::DefaultConfig().Scale;

    baseLight_ = PlasticineConstants::LightColorFor(chapterIndex_, isBlack_, isWhite_);
    light_ = baseLight_;

    if (engine_ != nullptr) {
        engine_->Touches().AddListener(this, 0);
        touchListening_ = true;
    }

    wind_ = std::make_shared<WindManager>(isWhite_ ? 0.02f : 0.03f);
    ContentNode()->AddChild(backgroundLayer_, -10);
    buttonsColor_ = HudColor(chapterIndex_, isBlack_, isWhite_);

    if (engine_ != nullptr && engine_->Config() != nullptr)
        CreateHud();

    std::weak_ptr<bool> token = alive_;
    ContentNode()->GetTweener().Start(1.5f).OnComplete([token, this] {
        if (token.expired())
            return;
        std::shared_ptr<Node> self = Hold();
        EnableRestart();
    });

    if (engine_ != nullptr) {
        backKeyAction_ = Action([token, this] {
            if (token.expired())
                return;
            std::shared_ptr<Node> self = Hold();
            OnBackPress();
        });
        restartKeyAction_ = Action([token, this] {
            if (token.expired())
                return;
            std::shared_ptr<Node> self = Hold();
            OnRestartKey();
        });
        engine_->Keys().AddBackKeyListener(backKeyAction_, 0);
        engine_->Keys().AddKeyListener(Key::F5, restartKeyAction_);
    }
}

void LumbrixGame::CreateHud() {
    hud_ = std::make_shared<ClickableLayer>();
    AddChild(hud_, 15);
    veil_ = std::make_shared<lumbrix::RootShade>(Color(0, 0, 0), LumbrixConfig::RootSize());
    AddChild(veil_, 100);
    veil_->SetVisible(false);

    coveredButtons_ = std::make_shared<CoveredButtons>(*this);
    AddChild(coveredButtons_, 0);

    std::weak_ptr<bool> token = alive_;
    pauseButton_ = std::make_shared<Button>("menu/McButtonBackground", "menu/McButtonPressed",
                                                     "menu/McPauseIcon");
    pauseButton_->SetNormalScale(1.3f);
    pauseButton_->SetScaleVec({1.3f, 1.3f});
    pauseButton_->TouchEndEvent().AddListener(Callback<TouchArguments>([token, this](TouchArguments) {
        if (token.expired())
            return;
        std::shared_ptr<Node> self = Hold();
        OnBackPress();
    }));
    pauseButton_->SetPosition(LumbrixConfig::BackButtonPosition());
    pauseButton_->SetColor(buttonsColor_);
    hud_->AddChild(coveredButtons_->Hold(pauseButton_, "pause"), 0);

    restartButton_ = std::make_shared<Button>("menu/McButtonBackground", "menu/McButtonPressed",
                                                       "menu/McRestartIcon");
    restartButton_->SetNormalScale(1.3f);
    restartButton_->SetScaleVec({1.3f, 1.3f});
    restartButton_->IconSprite()->SetScaleVec({0.6f, 0.6f});
    restartButton_->TouchEndEvent().AddListener(Callback<TouchArguments>([token, this](TouchArguments) {
        if (token.expired())
            return;
        std::shared_ptr<Node> self = Hold();
        Restart();
    }));
    restartButton_->SetPosition(LumbrixConfig::BackButtonPosition() - Vector2(1.3f * 64.0f, 0.0f));
    restartButton_->SetColor(buttonsColor_);
    restartButton_->SetEnabled(false);
    restartButton_->SetOpacityFloat(DisabledButtonOpacity);
    hud_->AddChild(coveredButtons_->Hold(restartButton_, "restart"), 0);

    pausePanel_ = std::make_shared<lumbrix::PausePanel>(*this);
    AddChild(pausePanel_, 15);
    finishView_ = std::make_shared<lumbrix::FinishView>(*this);
    finishView_->SkipEvent().AddListener(Action([token, this] {
        if (token.expired())
            return;
        std::shared_ptr<Node> held = Hold();
        nextEvent_.SendEvent();
    }));
    finishView_->RestartEvent().AddListener(Action([token, this] {
        if (token.expired())
            return;
        std::shared_ptr<Node> held = Hold();
        HardRestart();
    }));
    finishView_->MenuEvent().AddListener(Action([token, this] {
        if (token.expired())
            return;
        std::shared_ptr<Node> held = Hold();
        backEvent_.SendEvent();
    }));
}

LumbrixGame::~LumbrixGame() {
    alive_.reset();
    Detach();
    ContentNode()->GetTweener().Clean();
    if (veil_)
        veil_->GetTweener().Clean();
}

void LumbrixGame::Dispose(bool disposing) {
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
    return weak_from_this().lock();
}

void LumbrixGame::Log(const std::string& line) const {
    if (eventLog_)
        eventLog_(line);
}

LumbrixLevelBuilder* LumbrixGame::GameBuilder() const {
    return dynamic_cast<LumbrixLevelBuilder*>(Builder().get());
}

// Loading

void LumbrixGame::LoadLevelIndex(int32_t index) {
    Maths::Seed(levelIndex_);
    levelIndex_ = index;
    if (pausePanel_)
        pausePanel_->SetLevelIndex(index);
    LoadLevel("level" + std::to_string(index) + "iPhone");
}

void LumbrixGame::LoadLevelIndex(int32_t index, const std::shared_ptr<Level>& level,
                                 const std::string& path) {
    Maths::Seed(levelIndex_);
    levelIndex_ = index;
    if (pausePanel_)
        pausePanel_->SetLevelIndex(index);
    DoLoadLevel("level" + std::to_string(index) + "iPhone", level, path);
    Builder()->SetTimeScale(1.2f);
}

void LumbrixGame::LoadLevel(const std::string& name) {
    DoLoadLevel(name);
    Builder()->SetTimeScale(1.2f);
}

void LumbrixGame::ProcessLevel(const std::shared_ptr<Level>& level) {
    const std::shared_ptr<ParticleSystem> flies = flySystem_;
    const std::shared_ptr<ParticleSystem> grass = grass_;
    const std::shared_ptr<ParticleSystem> energy = energySystem_;
    const std::size_t backgrounds = backgrounds_.size();
    processed_.clear();
    try {
        if (engine_ != nullptr && engine_->Config() != nullptr) {
            if (!isBlack_) {
                flySystem_ = ParticleSystem::Make<ParticleSystem>(
                    std::shared_ptr<const ISpriteData>(engine_->LoadSpriteData("common/McFly")));
                if (chapterIndex_ == 6)
                    flySystem_->SetColor(LumbrixConstants::Green);
                const char* grassClip = chapterIndex_ == 5   ? "newFriend/McGrass_7"
                                        : chapterIndex_ == 6 ? "chapter6/McGrass_6"
                                        : chapterIndex_ == 4 ? "chapter5/McGrass_5"
                                        : isWhite_           ? "chapter4/McWhiteGrass"
                                                             : "common/McTotalGrass";
                grass_ = ParticleSystem::Make<ParticleSystem>(
                    std::shared_ptr<const IMovieClipData>(engine_->LoadMovieClipData(grassClip)));
                // The level updates the grass itself, in its place in the frame.
                grass_->SetIsUpdating(false);
            }
            energySystem_ = ParticleSystem::Make<ParticleSystem>(
                std::shared_ptr<const ISpriteData>(engine_->LoadSpriteData("common/McEnergyBall")));
        }
        GameBase::ProcessLevel(level);
    } catch (...) {
        for (const auto& weak : processed_) {
            if (auto node = weak.lock(); node && node->Parent() != nullptr)
                node->RemoveFromParent();
        }
        processed_.clear();
        backgrounds_.resize(backgrounds);
        flySystem_ = flies;
        grass_ = grass;
        energySystem_ = energy;
        throw;
    }
    processed_.clear();
}

void LumbrixGame::PlaceProcessed(const std::shared_ptr<Node>& node, Node& parent, int layer) {
    if (!node)
        return;
    parent.AddChild(node, layer);
    processed_.push_back(node);
}

void LumbrixGame::OnLevelBuilt(const Level& level) {
    LevelBuilderBase& builder = *Builder();
    const float unit = builder.Config().Scale;
    levelSize_ = {level.LevelProperties->GetFloat("Width"), level.LevelProperties->GetFloat("Height")};
    const float width = levelSize_.X;
    const float height = levelSize_.Y;
    if (!(width > 0.0f) || !std::isfinite(width))
        throw InvalidDataException(ItemValues::Where("Width") + ": a level is wider than 0.");
    if (!(height > 0.0f) || !std::isfinite(height))
        throw InvalidDataException(ItemValues::Where("Height") + ": a level is taller than 0.");

    // The camera: the level's width fills the root (chapter 5: the whole level fits, centred), and
    // the level's bottom edge sits on the root's bottom.
    const Vector2 root = LumbrixConfig::RootSize();
    float s = root.X / width;
    if (chapterIndex_ == 5)
        s = std::min(s, root.Y / height);
    const std::shared_ptr<Node>& content = ContentNode();
    content->SetScaleVec({s, s});
    const float x = chapterIndex_ == 5 ? (root.X - s * width) / 2.0f : 0.0f;
    const float y = root.Y - s * height;
    content->SetPosition({x, y});
    const float y0 = s > 0.0f ? y / s : 0.0f;
    levelBounds_ = RectangleFloat(0.0f, -y0, width, height + y0) * unit;

    if (chapterIndex_ != 5) {
        const float t = std::max(width / 960.0f, (builder.LevelSize().Y + y0) / 640.0f);
        backgroundLayer_->SetScaleVec({t, t});
        backgroundLayer_->SetPosition({0.0f, -y0});
    } else {
        backgroundLayer_->SetScaleVec({1.0f, 1.0f});
        backgroundLayer_->SetPosition({0.0f, 0.0f});
    }

    PlaceProcessed(energySystem_, *content, 9);
    KeepFliesOffEnergies();

    const std::shared_ptr<LevelList> items = AsList(level.LevelProperties->GetObject("backgrounds", true));
    if (!items)
        throw InvalidCastException(ItemValues::Where("backgrounds") + " is not a list.");
    for (std::size_t i = 0; i < items->size(); ++i) {
        const std::string name = "Background #" + std::to_string(i);
        const std::shared_ptr<Hashtable> item = ItemValues::TableEntry((*items)[i], name);
        try {
            ProcessBackgroundItem(*item);
        } catch (...) {
            RethrowForBackground(name + ": ");
        }
    }

    if (engine_ == nullptr || engine_->Config() == nullptr)
        return;

    lumbrix::Weather weather = lumbrix::Weather::Create(*this, levelSize_);
    weather_ = weather.System;
    weatherKind_ = weather.Kind;
    if (weather_) {
        PlaceProcessed(weather_, weather.InBackground ? *backgroundLayer_ : *content, weather.Layer);
        Log("weather " + weather.Kind + " " + std::to_string(weather.Count));
    } else {
        Log("weather none");
    }

    const char* dust = isWhite_ ? "chapter4/McDustWhite" : "common/McDust";
    dust_ = ParticleSystem::Make<ParticleSystem>(
        std::shared_ptr<const ISpriteData>(engine_->LoadSpriteData(dust)));
    PlaceProcessed(dust_, *content, 1);

    groundFall_ = ParticleSystem::Make<GroundFall>(*this);
    PlaceProcessed(groundFall_, *content, -1);

    if (!isBlack_) {
        PlaceProcessed(flySystem_, *content, 6);
        PlaceProcessed(grass_, *content, -1);
    }
}

void LumbrixGame::KeepFliesOffEnergies() {
    const float unit = Builder()->Config().Scale;
    for (const std::shared_ptr<BodyClip>& made : Builder()->MadeObjects()) {
        const auto* energy = dynamic_cast<const EnergyBodyClip*>(made.get());
        if (energy == nullptr || energy->Body() == nullptr)
            continue;
        for (const auto& weak : grounds_)
            if (auto ground = std::dynamic_pointer_cast<PlasticineBodyClip>(weak.lock()))
                ground->KeepFliesClearOf(energy->PositionVec() / unit, EnergyBodyClip::ShownRadius);
    }
}

void LumbrixGame::ProcessBackgroundItem(const Hashtable& item) {
    const LevelValue typeValue = item.GetObject("type", false);
    const std::string* type = AsString(typeValue);
    if (type == nullptr)
        throw InvalidDataException(ItemValues::Where("type") + ": a background names its clip.");
    std::shared_ptr<Node> node = ClipCatalog::Create(*type);
    const std::shared_ptr<Hashtable> config = ItemValues::Table(item, "config");

    Vector2 position = ItemValues::Point(item, "position");
    const Vector2 scale = ItemValues::Point(item, "scale");
    if (chapterIndex_ != 5)
        position.Y = 640.0f + position.Y - levelSize_.Y;
    node->SetPosition(position);
    const float initialScale = item.ContainsKey("initialScale") ? item.GetFloat("initialScale") : 1.0f;
    if (initialScale == 0.0f || !std::isfinite(initialScale))
        throw InvalidDataException(ItemValues::Where("initialScale") + ": a scale other than 0.");
    node->SetScaleVec({scale.X / initialScale, scale.Y / initialScale});
    float rotation = -item.GetFloat("rotation") * LevelPi / 180.0f;

    auto* sprite = dynamic_cast<Sprite*>(node.get());
    if (chapterIndex_ == 5 && sprite != nullptr) {
        const std::shared_ptr<Node>& content = ContentNode();
        const Vector2 contentScale = content->ScaleVec();
        const Vector2 origin(-content->X() / contentScale.X, -content->Y() / contentScale.Y);
        const Vector2 view(LumbrixConfig::RootSize().X / contentScale.X,
                           LumbrixConfig::RootSize().Y / contentScale.Y);
        const auto [fitPosition, fitScale] = FitNewFriendBackground(sprite->Size(), sprite->Anchor(),
                                                                    node->ScaleVec(), origin, view, rotation);
        node->SetPosition(fitPosition);
        node->SetScaleVec(fitScale);
    }
    if (chapterIndex_ == 6) {
        rotation = 0.0f;
        if (sprite != nullptr && sprite->Size().X > 0.0f) {
            const float k = 1066.6666f / sprite->Size().X;
            node->SetScaleVec({k, k});
        }
    }
    node->SetRotation(rotation);

    if (config->ContainsKey("color")) {
        if (auto color = ItemValues::String(*config, "color"))
            node->SetColor(ColorExtensions::ToColor(*color));
    }

    if (config->ContainsKey("foreground"))
        PlaceProcessed(node, *ContentNode(), 10);
    else if (isBlack_)
        PlaceProcessed(node, *backgroundLayer_, config->ContainsKey("z") ? config->GetInt("z") : -10);
    else
        PlaceProcessed(node, *backgroundLayer_, 0);

    if (config->ContainsKey("type")) {
        const std::optional<std::string> kind = ItemValues::String(*config, "type");
        backgrounds_.push_back(BackgroundFactory::Create(kind, node, config, *this));
        Log("background " + kind.value_or(""));
    }
}

std::pair<Vector2, Vector2> LumbrixGame::FitNewFriendBackground(Vector2 size, Vector2 anchor, Vector2 scale,
                                                                Vector2 viewOrigin, Vector2 viewSize,
                                                                float rotation) {
    float c = 0.0f;
    float s = 0.0f;
    ExactCosSin(rotation, c, s);
    const float ac = std::abs(c);
    const float as = std::abs(s);
    const Vector2 view(viewSize.X * ac + viewSize.Y * as, viewSize.X * as + viewSize.Y * ac);
    const float sx = std::abs(size.X * scale.X);
    const float sy = std::abs(size.Y * scale.Y);
    // A side of no size cannot be stretched to cover anything.
    float k = 0.0f;
    if (sx > 0.0f)
        k = view.X / sx;
    if (sy > 0.0f)
        k = std::max(k, view.Y / sy);
    if (!(k > 0.0f) || !std::isfinite(k))
        k = 1.0f;
    const Vector2 newScale = scale * k;
    const Vector2 offset((0.5f - anchor.X) * size.X * newScale.X, (anchor.Y - 0.5f) * size.Y * newScale.Y);
    const Vector2 turned(offset.X * c - offset.Y * s, offset.Y * c + offset.X * s);
    return {viewOrigin + viewSize / 2.0f - turned, newScale};
}

void LumbrixGame::OnLoadLevelLevel(const std::string& name, const std::shared_ptr<Level>& level) {
    LevelBuilderBase& builder = *Builder();
    PhysicsUtil::Borders borders;
    borders.Left = true;
    borders.Right = true;
    borders.Top = true;
    PhysicsUtil::CreateLevelBorders(builder.GroundBody(), builder.WorldSize(), borders);
    PlasticineConstants::ApplyStaticBodiesFilter(builder.GroundBody());
}

// The frame

void LumbrixGame::UpdateGame(float dt) {
    scheduler_->Update(dt);
    ++frameCount_;
    if (Builder())
        Builder()->Update(dt);
    std::erase_if(grounds_, [](const std::weak_ptr<BodyClip>& ground) { return ground.expired(); });
    const std::vector<std::weak_ptr<BodyClip>> grounds = grounds_;
    for (const auto& weak : grounds) {
        if (auto ground = std::dynamic_pointer_cast<PlasticineBodyClip>(weak.lock()))
            ground->UpdateGraphics(dt);
    }
    if (grass_)
        grass_->UpdateNode(dt);
    lightChanged_ = false;
    UpdateFreeTouches();
    const std::vector<std::shared_ptr<BackgroundBase>> backgrounds = backgrounds_;
    for (const auto& background : backgrounds)
        background->Update(dt);
    for (std::size_t i = 0; i < foregrounds_.size(); ++i) {
        const std::shared_ptr<IUpdatable> foreground = foregrounds_[i];
        foreground->Update(dt);
    }
    wind_->Update(dt);
}

void LumbrixGame::SetPaused(bool paused) {
    if (paused == Paused())
        return;
    GameBase::SetPaused(paused);
    if (hud_)
        hud_->SetInteractionsEnabled(!paused);
    ContentNode()->SetIsUpdating(!paused);
    if (!paused && pauseButton_)
        pauseButton_->SetEnabled(true);
    if (weather_)
        weather_->SetPaused(paused);
    Log(paused ? "pause" : "resume");
}

// The flow

void LumbrixGame::Restart() {
    std::shared_ptr<Node> self = Hold();
    if (levelIndex_ == 0 || levelIndex_ == 66) {
        HardRestart();
        return;
    }
    if (!restartEnabled_)
        return;
    restartEnabled_ = false;
    RefreshRestartButton();
    if (veil_) {
        veil_->GetTweener().Clean();
        veil_->SetVisible(true);
        veil_->SetOpacityFloat(0.0f);
        veil_->GetTweener()
            .StartSequence(0.3f)
            .Tween(NodeValues::Opacity, 150.0f / 255.0f, EaseFunction(&Cubic::EaseIn))
            .Add(0.1f)
            .Add(0.6f)
            .Tween(NodeValues::Opacity, 0.0f, EaseFunction(&Cubic::EaseOut))
            .OnComplete(NodeValues::HideAction);
    }
    SoftRestart();
    std::weak_ptr<bool> token = alive_;
    ContentNode()->GetTweener().Start(1.5f).OnComplete([token, this] {
        if (token.expired())
            return;
        std::shared_ptr<Node> held = Hold();
        EnableRestart();
    });
}

void LumbrixGame::SoftRestart() {
    SetLevelTime(0.0f);
    stars_ = 0;
    Log("restart soft");
    if (LevelBuilderBase* builder = Builder().get()) {
        PhysicsWorld& world = builder->World();
        // Join order: Box2D lists the newest body first. A restart may make or destroy bodies, so
        // the walk is a snapshot and skips the dead.
        std::vector<BodyRef> bodies;
        for (b2Body* body = world.World().GetBodyList(); body != nullptr; body = body->GetNext())
            bodies.push_back(world.RefOf(body));
        std::reverse(bodies.begin(), bodies.end());
        for (const BodyRef& ref : bodies) {
            b2Body* body = world.Resolve(ref);
            if (body == nullptr)
                continue;
            std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(body);
            if (auto* restartable = dynamic_cast<IRestartable*>(object.get()))
                restartable->Restart();
        }
    }
    const std::vector<std::shared_ptr<IUpdatable>> updatables = Updatables();
    for (const auto& updatable : updatables) {
        if (auto* restartable = dynamic_cast<IRestartable*>(updatable.get()))
            restartable->Restart();
    }
}

void LumbrixGame::EnableRestart() {
    if (finished_ || restartEnabled_)
        return;
    restartEnabled_ = true;
    RefreshRestartButton();
    Log("restart enabled");
}

void LumbrixGame::HardRestart() {
    std::shared_ptr<Node> self = Hold();
    if (auto hero = hero_.lock())
        hero->SetLeaving(true);
    restartEvent_.SendEvent();
    DisableEvents();
}

void LumbrixGame::Fail(float delay) {
    Log("fail " + DelayText(delay));
    if (std::abs(delay) < 0.0001f) {
        Restart();
        return;
    }
    std::weak_ptr<bool> token = alive_;
    ContentNode()->GetTweener().Start(delay).OnComplete([token, this] {
        if (token.expired())
            return;
        std::shared_ptr<Node> self = Hold();
        Restart();
    });
}

void LumbrixGame::DisableRestart() {
    if (!restartEnabled_)
        return;
    restartEnabled_ = false;
    RefreshRestartButton();
}

void LumbrixGame::ShowExitPortal() {
    if (auto exit = exit_.lock())
        exit->ShowPortal();
}

void LumbrixGame::Finish(Vector2 position) {
    if (finishDone_)
        return;
    finishDone_ = true;
    std::shared_ptr<Node> self = Hold();
    Log("finish");
    if (restartEnabled_) {
        restartEnabled_ = false;
        RefreshRestartButton();
    }
    LevelPosition place;
    int32_t score = 0;
    bool improved = false;
    if (LevelNumbers::IsSample(levelIndex_)) {
        // Samples are no places of the game: nothing is looked up or recorded.
        place = LevelNumbers::SamplePosition(levelIndex_);
        score = static_cast<int32_t>(static_cast<uint32_t>(stars_) * 1000u +
                                     static_cast<uint32_t>(UserData::GetTimeBonus(LevelTime())));
    } else {
        place = LevelTable::GetLevelPosition(levelIndex_);
        UserData& progress = UserData::Instance();
        const std::optional<LevelData> previous = progress.GetLevelData(place.GlobalPosition());
        score = progress.CompleteLevel(place, stars_, LevelTime());
        improved = previous && (previous->Score < score || previous->Stars < stars_);
    }

    if (finishView_)
        finishView_->Show(place, stars_, score, LevelTime(), improved);

    HideButton(pauseButton_);
    HideButton(restartButton_);
    finished_ = true;
    if (finishView_)
        AddChild(finishView_, 16);
    const Vector2 root = LumbrixConfig::RootSize();
    // The content covers the root across at rest, from x0 (beyond the level's own width where its
    // whole size is fitted, its backgrounds reach the root's sides): zoomed, it still must.
    const float zoom = 1.2f;
    const float x0 = ContentNode()->X();
    ZoomToScaleRightTopLeftBottomTime(position * ContentNode()->ScaleX(), zoom, {zoom * x0, 125.0f},
                                      {root.X - zoom * (root.X - x0), -0.2f * root.Y - 125.0f}, 0.8f, {});
}

void LumbrixGame::Back() {
    std::shared_ptr<Node> self = Hold();
    if (auto hero = hero_.lock())
        hero->SetLeaving(true);
    backEvent_.SendEvent();
    DisableEvents();
}

void LumbrixGame::Skip() {
    std::shared_ptr<Node> self = Hold();
    if (auto hero = hero_.lock())
        hero->SetLeaving(true);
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
    if (EnteringEndPortal())
        return;
    if (finished_) {
        Back();
        if (engine_ != nullptr && Tarvel2DGame::Instance() == engine_ && backKeyAction_)
            engine_->Keys().RemoveBackKeyListener(backKeyAction_);
        return;
    }
    if (pausePanel_ && pausePanel_->Visible())
        pausePanel_->Hide();
    else
        OpenPausePanel();
}

void LumbrixGame::OnRestartKey() {
    if (restartEnabled_ && !Paused() && !finished_ && !restartButtonHidden_)
        Restart();
}

void LumbrixGame::PauseForFocusLoss() {
    if (finished_ || (pausePanel_ && pausePanel_->Visible()))
        return;
    OpenPausePanel();
}

void LumbrixGame::OpenPausePanel() {
    if (pauseButton_)
        pauseButton_->SetEnabled(false);
    if (pausePanel_)
        pausePanel_->Show();
    SetPaused(true);
}

void LumbrixGame::RefreshRestartButton() {
    if (!restartButton_)
        return;
    restartButton_->SetEnabled(restartEnabled_);
    TweeningExtensions::FadeTo(*restartButton_, 0.15f, restartEnabled_ ? 1.0f : DisabledButtonOpacity);
}

void LumbrixGame::HideRestartButton() {
    restartButtonHidden_ = true;
    if (!restartButton_)
        return;
    restartButton_->SetVisible(false);
    restartButton_->SetInteractionsEnabled(false);
}

void LumbrixGame::ShowRestartButton() {
    restartButtonHidden_ = false;
    if (!restartButton_)
        return;
    restartButton_->SetVisible(true);
    restartButton_->SetInteractionsEnabled(true);
    restartButton_->SetOpacityFloat(0.0f);
    TweeningExtensions::FadeTo(*restartButton_, 0.3f, restartEnabled_ ? 1.0f : DisabledButtonOpacity);
}

void LumbrixGame::HideButton(const std::shared_ptr<Button>& button) {
    if (!button)
        return;
    button->SetEnabled(false);
    button->SetInteractionsEnabled(false);
    TweeningExtensions::FadeTo(*button, 0.3f, 0.0f).OnComplete(NodeValues::HideAction);
}

void LumbrixGame::HideBonuses() {
    if (auto exit = exit_.lock(); exit && exit->GetPortal())
        exit->GetPortal()->SetVisible(false);
    if (energySystem_) {
        energySystem_->SetVisible(false);
        energySystem_->SetOpacityFloat(0.0f);
    }
}

void LumbrixGame::ShowBonuses() {
    if (auto exit = exit_.lock()) {
        if (exit->GetPortal())
            exit->GetPortal()->SetVisible(true);
        exit->ShowPortal();
    }
    if (energySystem_) {
        energySystem_->SetVisible(true);
        TweeningExtensions::FadeTo(*energySystem_, 2.0f, 1.0f);
    }
}

void LumbrixGame::ZoomToScaleTime(Vector2 point, float scale, float time) {
    ZoomToScaleRightTopLeftBottomTime(point, scale, {0.0f, 0.0f},
                                      ScreenConstants::ScreenSize * (1.0f - scale), time,
                                      EaseFunction(&Cubic::EaseInOut));
}

void LumbrixGame::ZoomToScaleRightTopLeftBottomTime(Vector2 point, float scale, Vector2 rightTop,
                                                    Vector2 leftBottom, float time, EaseFunction easing) {
    Vector2 target = ScreenConstants::ScreenSize / 2.0f - point * scale;
    target.X = std::min(std::max(target.X, leftBottom.X), rightTop.X);
    target.Y = std::min(std::max(target.Y, leftBottom.Y), rightTop.Y);
    Node& content = *ContentNode();
    content.GetTweener()
        .Start(time)
        .Tween(NodeValues::Position, target, easing)
        .Tween(NodeValues::ScaleVec, content.ScaleVec() * scale, easing);
}

void LumbrixGame::RenewGround() {
    const std::vector<std::weak_ptr<BodyClip>> grounds = grounds_;
    for (const auto& weak : grounds) {
        std::shared_ptr<BodyClip> ground = weak.lock();
        if (auto* restartable = dynamic_cast<IRestartable*>(ground.get()))
            restartable->Restart();
    }
}

bool LumbrixGame::EnteringEndPortal() const {
    std::shared_ptr<HeroBodyClip> hero = hero_.lock();
    return hero && hero->MovingToTarget() && !hero->LevelCompleted();
}

void LumbrixGame::SetFlyOpacity(float value) {
    if (std::abs(value - flyOpacity_) < 0.0001f)
        return;
    flyOpacity_ = value;
    if (flySystem_) {
        flySystem_->SetOpacityFloat(std::trunc(value) / 255.0f);
        flySystem_->SetVisible(value > 0.0f);
    }
}

void LumbrixGame::SetLightPower(float value) {
    if (std::abs(value - lightPower_) < 0.0001f)
        return;
    lightPower_ = value;
    lightChanged_ = true;
    light_ = baseLight_;
    const Color base = baseLight_.Light;
    light_.Light = Color(static_cast<int>(base.R() * value), static_cast<int>(base.G() * value),
                         static_cast<int>(base.B() * value), base.A());
}

std::shared_ptr<BodyClip> LumbrixGame::GetTeleport(const std::string& id) const {
    auto found = teleports_.find(id);
    return found == teleports_.end() ? nullptr : found->second.lock();
}

// Touch routing

bool LumbrixGame::TouchBegin(Touch& touch) {
    if (!hintsAllowed_ || Paused())
        return false;
    std::shared_ptr<Node> self = Hold();
    if (Builder()) {
        auto provider = std::make_shared<TouchPositionProvider>(Builder(), touch);
        touchProviders_.push_back(provider);
        AddPositionProvider({provider, 5.0f});
    }
    if (!ProcessTouchIsFree(touch, false) &&
        std::find(freeTouches_.begin(), freeTouches_.end(), &touch) == freeTouches_.end())
        freeTouches_.push_back(&touch);
    LogTouch(touch, "begin");
    return true;
}

bool LumbrixGame::TouchMove(Touch& touch) {
    std::shared_ptr<Node> self = Hold();
    if (std::find(freeTouches_.begin(), freeTouches_.end(), &touch) != freeTouches_.end())
        UpdateFreeTouch(touch);
    if (auto found = touchOwners_.find(&touch); found != touchOwners_.end()) {
        const Owner owner = found->second;
        if (std::shared_ptr<BodyClip> object = owner.Object.lock())
            owner.Clickable->TouchMove(touch);
    }
    LogTouch(touch, "move");
    return true;
}

void LumbrixGame::TouchEnd(Touch& touch) {
    std::shared_ptr<Node> self = Hold();
    LogTouch(touch, "end");
    std::erase(freeTouches_, &touch);
    if (auto found = touchOwners_.find(&touch); found != touchOwners_.end()) {
        const Owner owner = found->second;
        touchOwners_.erase(found);
        if (std::shared_ptr<BodyClip> object = owner.Object.lock())
            owner.Clickable->TouchEnd(touch);
    }
    RemoveTouchProvider(touch);
}

void LumbrixGame::RemoveTouchProvider(Touch& touch) {
    auto provider = std::find_if(touchProviders_.begin(), touchProviders_.end(),
                                 [&touch](const auto& p) { return p->Touch() == &touch; });
    if (provider == touchProviders_.end())
        return;
    const std::shared_ptr<TouchPositionProvider> removed = *provider;
    touchProviders_.erase(provider);
    removed->Release();
    auto value =
        std::find_if(providers_.begin(), providers_.end(),
                     [&removed](const PositionProviderValue& v) { return v.Provider.lock() == removed; });
    if (value == providers_.end())
        return;
    totalWeight_ -= value->Weight;
    providers_.erase(value);
    const std::vector<std::weak_ptr<IPositionDepedent>> watchers = watchers_;
    for (const auto& weak : watchers) {
        if (auto watcher = weak.lock())
            watcher->ProviderRemove(removed);
    }
}

void LumbrixGame::FreeTouch(Touch& touch) {
    touchOwners_.erase(&touch);
    if (std::find(freeTouches_.begin(), freeTouches_.end(), &touch) == freeTouches_.end())
        freeTouches_.push_back(&touch);
}

void LumbrixGame::ReleaseTouch(Touch& touch) {
    std::shared_ptr<Node> self = Hold();
    std::erase(freeTouches_, &touch);
    if (auto found = touchOwners_.find(&touch); found != touchOwners_.end()) {
        const Owner owner = found->second;
        touchOwners_.erase(found);
        if (std::shared_ptr<BodyClip> object = owner.Object.lock())
            owner.Clickable->TouchEnd(touch);
    }
}

void LumbrixGame::UpdateFreeTouch(Touch& touch) {
    if (ProcessTouchIsFree(touch, true))
        std::erase(freeTouches_, &touch);
}

void LumbrixGame::UpdateFreeTouches() {
    const std::vector<Touch*> touches = freeTouches_;
    for (Touch* touch : touches) {
        // A touch may leave the list while the walk runs (an object releases it).
        if (std::find(freeTouches_.begin(), freeTouches_.end(), touch) == freeTouches_.end())
            continue;
        if (ProcessTouchIsFree(*touch, true))
            takenTouches_.push_back(touch);
    }
    for (Touch* touch : takenTouches_)
        std::erase(freeTouches_, touch);
    takenTouches_.clear();
}

bool LumbrixGame::ProcessTouchIsFree(Touch& touch, bool free) {
    LevelBuilderBase* builder = Builder().get();
    if (Root() == nullptr || builder == nullptr)
        return false;
    const Vector2 p = ContentNode()->GlobalToLocal(touch.Position(), true) * builder->Config().Scale;
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        return false;
    const std::vector<b2Fixture*> fixtures =
        PhysicsUtil::Query(builder->World(), PhysicsUtil::CreateAABB(p, 3.0f, 3.0f));
    ClickableComparer comparer(p);
    std::vector<ClickableComparer::Candidate> candidates;
    for (b2Fixture* fixture : fixtures) {
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(fixture->GetBody());
        auto* clickable = dynamic_cast<IClickable*>(object.get());
        if (clickable == nullptr || (free && !clickable->AcceptFreeTouches()))
            continue;
        candidates.push_back(comparer.Measure(object, *clickable));
    }
    ClickableComparer::Sort(candidates);
    for (const ClickableComparer::Candidate& candidate : candidates) {
        if (candidate.Clickable->TouchBegan(touch)) {
            touchOwners_[&touch] = Owner{candidate.Object, candidate.Clickable};
            return true;
        }
    }
    return false;
}

std::shared_ptr<BodyClip> LumbrixGame::TouchOwner(const Touch& touch) const {
    auto found = touchOwners_.find(const_cast<Touch*>(&touch));
    return found == touchOwners_.end() ? nullptr : found->second.Object.lock();
}

std::string LumbrixGame::OwnerName(const Touch& touch) const {
    std::shared_ptr<BodyClip> owner = TouchOwner(touch);
    if (!owner)
        return "";
    if (auto id = ItemValues::String(*owner->Config(), "id"))
        return *id;
    return tarvel2d::ShortTypeName(typeid(*owner));
}

void LumbrixGame::LogTouch(const Touch& touch, const char* phase) const {
    if (!eventLog_)
        return;
    const std::string state = TouchOwner(touch) ? "owner " + OwnerName(touch) : "free";
    Log("touch " + std::to_string(touch.Id()) + " " + phase + " " + state);
}

std::shared_ptr<TouchPositionProvider> LumbrixGame::GetTouchProvider(const Touch& touch) const {
    for (const auto& provider : touchProviders_) {
        if (provider->Touch() == &touch)
            return provider;
    }
    return nullptr;
}

void LumbrixGame::AddPositionProvider(const PositionProviderValue& value) {
    totalWeight_ += value.Weight;
    providers_.push_back(value);
    std::shared_ptr<IVectorPositionProvider> provider = value.Provider.lock();
    const std::vector<std::weak_ptr<IPositionDepedent>> watchers = watchers_;
    for (const auto& weak : watchers) {
        if (auto watcher = weak.lock())
            watcher->ProviderAdded(provider);
    }
}

void LumbrixGame::AddWatcher(const std::shared_ptr<IPositionDepedent>& watcher) {
    std::erase_if(watchers_, [](const std::weak_ptr<IPositionDepedent>& w) { return w.expired(); });
    watchers_.push_back(watcher);
}

std::shared_ptr<IVectorPositionProvider> LumbrixGame::GetRandomPositionProvider() const {
    if (providers_.empty())
        return nullptr;
    return ChooseProvider(Maths::NextDouble());
}

std::shared_ptr<IVectorPositionProvider> LumbrixGame::ChooseProvider(double u) const {
    if (providers_.empty())
        return nullptr;
    const float r = totalWeight_ * static_cast<float>(u);
    float sum = 0.0f;
    for (const PositionProviderValue& value : providers_) {
        sum += value.Weight;
        if (r <= sum)
            return value.Provider.lock();
    }
    return providers_.back().Provider.lock();
}

void LumbrixGame::RegisterHero(const std::shared_ptr<HeroBodyClip>& hero) {
    hero_ = hero;
    AddPositionProvider({std::static_pointer_cast<IVectorPositionProvider>(hero), 5.0f});
}

} // namespace lumbrix
