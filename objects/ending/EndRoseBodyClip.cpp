/*
 * Drives the final rose's frame and shade. The hero's lights reach it as bonuses: ApplyBonus
 * schedules Start on the first one and raises growth, and Start stamps a start time. Update maps
 * the elapsed time onto frames with a cosine ease, and a rose not saved turns to wilting once it
 * reaches its capped last frame. Brightness accumulates growth on each update and, together with a
 * cosine pulse, sets a gray color on the clip.
 */
#include "objects/ending/EndRoseBodyClip.h"

#include "engine/util/Maths.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/MovieClip.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "progress/Achievements.h"
#include "progress/UserData.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelRegistry.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Vector2;

EndRoseBodyClip::EndRoseBodyClip(LevelBuilderBase* builder, b2Body* body,
                                 std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config)
    : StickyBodyClip(builder, body, std::move(sprite), std::move(config)) {
    // The body is made kinematic, and the view is scaled down by 1.28.
    if (b2Body* own = Body())
        PhysicsWorld::Of(own).SetType(own, b2_kinematicBody);
    if (const std::shared_ptr<tarvel2d::Node>& view = Clip())
        view->SetScale(view->Scale() / 1.28f);
}

void EndRoseBodyClip::Init() {
    roseClip_ = std::dynamic_pointer_cast<tarvel2d::MovieClip>(Clip());
    if (!roseClip_) {
        const auto id = ItemValues::String(*Config(), "id");
        throw tarvel2d::InvalidDataException("Item `" + (id ? *id : std::string("?")) +
                                             "`: the final rose's view must be a movie clip (key `view`).");
    }
    Game().Registry().SetBonusReceiver(shared_from_this());
    roseClip_->SetRewind(true);
    roseClip_->SetRepeat(false);
    roseClip_->GotoAndStop(0.0f);
    roseSaved_ = UserData::Instance().RoseSaved();
    // Example: a player max frame of 100 becomes 55 for a rose not saved, and LastFrame is then
    // 55.
    if (!roseSaved_)
        roseClip_->Player().SetMaxFrame(NotSavedOpening * roseClip_->Player().MaxFrame());
    growTime_ = roseSaved_ ? SavedGrowTime : NotSavedGrowTime;
    // The clip starts black; Update sets the shade from then on.
    roseClip_->SetColor(tarvel2d::Color(0, 0, 0));
    // Registered under "rose", which is how the hero's Rose() finds it.
    Builder()->Objects()["rose"] = shared_from_this();
}

float EndRoseBodyClip::LastFrame() const {
    return roseClip_ ? roseClip_->MaxFrame() : 0.0f;
}

bool EndRoseBodyClip::AtLastFrame() const {
    // roseClip_ must be set, which Init guarantees by throwing otherwise.
    return std::fabs(roseClip_->CurrentFrame() - LastFrame()) < FrameTolerance;
}

void EndRoseBodyClip::ApplyBonus() {
    if (!started_) {
        started_ = true;
        std::weak_ptr<BodyClip> weak = weak_from_this();
        Schedule(tarvel2d::Action([weak] {
                     if (auto self = std::static_pointer_cast<EndRoseBodyClip>(weak.lock()))
                         self->Start();
                 }),
                 roseSaved_ ? 5.0f : 6.0f);
    }
    const bool nearEnd = roseClip_ && LastFrame() - roseClip_->CurrentFrame() <= 8.0f;
    // Each light raises growth by 0.003, with a floor of 0.01, or 0.03 within 8 frames of the end.
    // Example: growth 0.005 becomes max(0.01, 0.008) = 0.01.
    growth_ = std::max(nearEnd ? 0.03f : 0.01f, growth_ + 0.003f);
}

void EndRoseBodyClip::Start() {
    startTime_ = Game().LevelTime();
    Game().LogEvent("rose opens");
}

Vector2 EndRoseBodyClip::BonusTarget() {
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    const Vector2 at = view ? view->Position() : Vector2();
    const float last = LastFrame();
    const float part = roseClip_ && last > 0.0f ? roseClip_->CurrentFrame() / last : 0.0f;
    // Example: with the view at (100, 100) and the clip half open, the target is (128, 178) +
    // (-10, 10) = (118, 188).
    return at + Vector2(28.0f, 78.0f) + Vector2(-20.0f, 20.0f) * part;
}

void EndRoseBodyClip::DropTear() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    if (game == nullptr)
        return;
    auto tear = std::make_shared<tarvel2d::MovieClip>(game->LoadMovieClipData("chapter5/McTear"));
    tear->SetRepeat(false);
    tear->SetSpeed(0.7f);
    if (const std::shared_ptr<tarvel2d::Node>& view = Clip())
        tear->SetPosition(view->Position());
    if (const std::shared_ptr<tarvel2d::Node>& content = Game().ContentNode())
        content->AddChild(tear, 0);
    Game().LogEvent("rose tear");
}

void EndRoseBodyClip::Update(float dt) {
    StickyBodyClip::Update(dt);
    if (!roseClip_)
        return;
    const float last = LastFrame();
    // A start time of zero means the rose has not started opening.
    if (startTime_ != 0.0f) {
        const float t = std::clamp((Game().LevelTime() - startTime_) / growTime_, 0.0f, 1.0f);
        // Example: with a grow time of 4 s, after 2 s t = 0.5 and f = last/2; at t = 1, f = last.
        float f = last * (1.0f - std::cos(tarvel2d::Maths::Pi * t)) / 2.0f;
        if (wilting_)
            f = last - f;
        roseClip_->GotoAndStop(f);
    }
    // A saved rose awards the achievement once. Otherwise the clock restarts and wilting begins.
    if (AtLastFrame()) {
        if (roseSaved_) {
            if (!bloomed_) {
                bloomed_ = true;
                Achievements::AwardAchievement(Achievements::LittlePrince);
                Game().LogEvent(std::string("achievement ") + Achievements::LittlePrince);
            }
        } else if (!wilting_) {
            wilting_ = true;
            startTime_ = Game().LevelTime();
            Game().LogEvent("rose wilts");
        }
    }
    if (wilting_) {
        brightness_ = std::max(brightness_ - 0.002f, 0.0f);
    } else {
        if (!bloomed_) {
            // Growth decays by 0.0005 per update while more than 8 frames remain, and is kept
            // within [-0.05, 0.035].
            if (last - roseClip_->CurrentFrame() > 8.0f)
                growth_ -= 0.0005f;
            growth_ = std::clamp(growth_, -0.05f, 0.035f);
        } else {
            // A bloomed rose gets 0.05 on every update, so its brightness climbs to 1 and stays
            // there.
            growth_ = 0.05f;
        }
        brightness_ = std::clamp(brightness_ + growth_, 0.0f, 1.0f);
    }
    pulse_.Update(dt);
    // Example: a pulse of -0.05 with brightness 1 gives a shade of 0.95, so each channel is 242.
    // The 0.98 cap keeps channels at 249 or below.
    const float shade = std::clamp(pulse_.Value() + brightness_, 0.0f, 0.98f);
    const auto channel = static_cast<int>(255.0f * shade);
    roseClip_->SetColor(tarvel2d::Color(channel, channel, channel, 255));
}

} // namespace lumbrix
