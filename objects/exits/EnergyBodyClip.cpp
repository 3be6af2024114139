/*
 * Runs a collectible energy. Init hides its view and takes five particles from the level's energy
 * particle system, each wrapped in a part that orbits this body. The first contact from a live
 * hero marks the energy collected, fires the collected event, plays a bonus sound, counts a star
 * in the level flow and sends every part off to the bonus receiver. Restart after a collection
 * drops the old parts and makes a fresh set.
 */
#include "objects/exits/EnergyBodyClip.h"

#include "objects/exits/EndLevelBodyClip.h"
#include "objects/exits/EnergyPart.h"
#include "objects/particles/ParticleSystem.h"

#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "world/LevelScene.h"
#include "config/Sounds.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/Box2DConfig.h"
#include "objects/particles/LevelParticles.h"
#include "world/scene/LevelFlow.h"

#include <string>

namespace lumbrix {

EnergyBodyClip::~EnergyBodyClip() = default;

void EnergyBodyClip::Init() {
    if (const std::shared_ptr<tarvel2d::Node>& view = Clip())
        view->SetVisible(false);
    CreateParts();
}

void EnergyBodyClip::CreateParts() {
    LevelScene& game = Game();
    const std::shared_ptr<ParticleSystem>& system = LevelParticles::Of(game).EnergySystem;
    // Without an energy system no parts are made, and Parts stays empty.
    if (!system)
        return;
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    // The centre is the view's pixel position, else the body's physics position divided by the
    // Box2D scale, else the origin.
    const tarvel2d::Vector2 centre = view                ? view->Position()
                                     : Body() != nullptr ? PositionVec() / Box2DConfig::DefaultConfig().Scale
                                                         : tarvel2d::Vector2{};
    for (int i = 0; i < PartCount; ++i) {
        std::shared_ptr<Particle> particle = system->AddOrGetInvisible();
        parts_.push_back(Satellite::Make<EnergyPart>(&game, particle, shared_from_this(),
                                                     static_cast<float>(i) * 1.2566371f, centre));
    }
}

void EnergyBodyClip::OnCollisionStartPoint(b2Body* other, b2Contact*) {
    if (collected_)
        return;
    std::shared_ptr<HeroBodyClip> hero = EndLevelBodyClip::LiveHero(other);
    if (!hero)
        return;
    // The strong reference keeps this energy alive until the method returns.
    std::shared_ptr<BodyClip> self = shared_from_this();
    collected_ = true;
    collectedEvent_.SendEvent();
    tarvel2d::SoundManager::PlayRandomSound(Sounds::Bonus(), 0.5f);
    LevelScene& game = Game();
    game.Flow().CollectStar();
    game.LogEvent("energy collected Stars " + std::to_string(game.Flow().Stars()));
    // The loop walks a copy of parts_, so it is unaffected by any change to the member list while
    // the parts collect.
    const std::vector<std::shared_ptr<EnergyPart>> parts = parts_;
    for (const std::shared_ptr<EnergyPart>& part : parts)
        part->Collect();
}

void EnergyBodyClip::Restart() {
    if (!collected_)
        return;
    collected_ = false;
    // The old parts are only dropped from this list; new ones are made at the current centre.
    parts_.clear();
    CreateParts();
}

} // namespace lumbrix
