/*
 * Breaks a block when the hero touches it or a contact pushes harder than BreakImpulse. Explode
 * acts once: it counts the statistic, plays a random explosion sound, schedules removal, spawns
 * smoke and logs the break. MakeSmoke spreads 25 smoke puffs along the block's height, following
 * its rotation and scale.
 */
#include "objects/hazards/DestroyOnHitClip.h"

#include "objects/hazards/HazardVictims.h"
#include "objects/particles/Explosion.h"

#include "world/builder/LevelBuilderBase.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/AnchorNode.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Maths.h"
#include "progress/UserData.h"
#include "world/LevelScene.h"
#include "config/Sounds.h"
#include "objects/hero/HeroBodyClip.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

bool BlockCanLoadArt() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    // Smoke art needs a running game with a config; without one, MakeSmoke does nothing.
    return game != nullptr && game->Config() != nullptr;
}

} // namespace

DestroyOnHitClip::~DestroyOnHitClip() = default;

void DestroyOnHitClip::OnCollisionStartPoint(b2Body* other, b2Contact*) {
    if (dynamic_cast<HeroBodyClip*>(HazardVictims::ObjectOf(other).get()) != nullptr)
        Explode("by hero");
}

void DestroyOnHitClip::PostSolvePointImpulse(b2Body*, b2Contact*, const b2ContactImpulse* impulses) {
    if (impulses == nullptr || impulses->count < 1)
        return;
    const float impulse = impulses->normalImpulses[0];
    if (impulse > BreakImpulse) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(impulse));
        Explode(std::string("impulse ") + text);
    }
}

void DestroyOnHitClip::Explode(const std::string& how) {
    // broken_ and a pending destroy both stop a second explosion, e.g. a hero touch and an impulse
    // in the same step.
    if (broken_ || DestroyScheduled())
        return;
    broken_ = true;
    std::shared_ptr<BodyClip> self = shared_from_this();
    UserData::Instance().AddStatistic(UserData::StatBlocksDestroyed);
    const std::vector<std::string>& sounds = Sounds::Explosion();
    const std::string& sound =
        sounds[static_cast<std::size_t>(tarvel2d::Maths::NextDouble() * static_cast<double>(sounds.size())) %
               sounds.size()];
    tarvel2d::SoundManager::PlaySound(sound, 0.2f + 0.4f * static_cast<float>(tarvel2d::Maths::NextDouble()));
    DestroyLater();
    MakeSmoke();
    // The break is logged only when the builder's game is a LevelScene.
    if (auto* game = dynamic_cast<LevelScene*>(&Builder()->Game()))
        game->LogEvent("block " + HazardVictims::NameOf(*this) + " broke " + how);
}

void DestroyOnHitClip::MakeSmoke() {
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    const std::shared_ptr<tarvel2d::Node>& content = Builder()->Game().ContentNode();
    if (!view || !content || !BlockCanLoadArt())
        return;
    smoke_ = ParticleSystem::Make<Explosion>("common/McGreySmoke");
    smoke_->SetPosition(view->Position());
    content->AddChild(smoke_, 10);
    smoke_->Settings.Speed = {100.0f, 20.0f};
    smoke_->CreateOnStartPosition(25);
    // The puffs start spread along the block's height, turned and scaled with it.
    const auto* anchored = dynamic_cast<const tarvel2d::AnchorNode*>(view.get());
    // Only an AnchorNode view has a size; otherwise every puff starts at the block's centre.
    const float height = anchored != nullptr ? anchored->Size().Y : 0.0f;
    const float c = std::cos(view->Rotation()), s = std::sin(view->Rotation());
    const ParticleSystem::ParticleList puffs = smoke_->LiveParticles();
    for (std::size_t i = 0; i < puffs.size() && i < 25; ++i) {
        // Puff i starts at i/25 of the height up from −height/2; a height of 50 gives y values
        // −25, −23, … 23.
        const tarvel2d::Vector2 local(0.0f, static_cast<float>(i) * height / 25.0f - height / 2.0f);
        const tarvel2d::Vector2 scaled(local.X * view->ScaleX(), local.Y * view->ScaleY());
        const tarvel2d::Vector2 inContent =
            view->Position() + tarvel2d::Vector2(scaled.X * c - scaled.Y * s, scaled.X * s + scaled.Y * c);
        // Puff positions are relative to the smoke system, which sits at the block's position.
        puffs[i]->SetPosition(inContent - smoke_->Position());
    }
}

} // namespace lumbrix
