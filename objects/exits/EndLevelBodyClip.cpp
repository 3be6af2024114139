/*
 * Runs the level exit. Init builds a particle portal and a dark backing disc, but only when a
 * running game can draw them; it then registers the exit with the level and leaves the portal
 * closed at scale 0. Each frame the backing copies the portal's current scale. The first contact
 * from a live hero checks the time-based achievements, marks the exit completed and calls the
 * overridable CompleteLevel, which pulls the hero in and closes the portal. Restart only clears
 * the completion flag.
 */
#include "objects/exits/EndLevelBodyClip.h"

#include "objects/particles/Portal.h"

#include "content/ClipFactory.h"

#include "engine/Tarvel2DGame.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "progress/Achievements.h"
#include "world/LevelScene.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelFlow.h"
#include "world/scene/LevelRegistry.h"

namespace lumbrix {

namespace {

// Particle images load through the running game; a level built by a tool has none.
bool ExitCanDrawPortal() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    return game != nullptr && game->Config() != nullptr;
}

} // namespace

EndLevelBodyClip::~EndLevelBodyClip() = default;

void EndLevelBodyClip::Init() {
    LevelScene& game = Game();
    const std::shared_ptr<tarvel2d::Node>& view = Clip();
    if (ExitCanDrawPortal()) {
        portal_ = ParticleSystem::Make<Portal>(&game, tarvel2d::Vector2{0.0f, 0.0f}, "common/McFinishPart");
        const float pixels = 1.0f / Box2DConfig::DefaultConfig().Scale;
        // A view's position is already in pixels. Without a view, the physics position is divided
        // by the Box2D scale instead: with a Scale of 0.1, a body at (3, 2) puts the portal at
        // (30, 20).
        portal_->SetPosition(view ? view->Position() : ExitPosition() * pixels);
        portal_->SetScaleVec({1.3f, 1.3f});
        // Z-orders 11 and 10 keep the backing disc drawn under the portal.
        game.ContentNode()->AddChild(portal_, 11);
        back_ = ClipFactory::Create("common/McFinishBack");
        back_->SetPosition(portal_->Position());
        // The backing starts at 0; after this, Update keeps it at the portal's current scale.
        back_->SetScale(0.0f);
        game.ContentNode()->AddChild(back_, 10);
    }
    // SetOne replaces any exit registered earlier, so the last exit initialised is the one the
    // level knows.
    game.Registry().SetOne(std::static_pointer_cast<EndLevelBodyClip>(shared_from_this()));
    if (view)
        view->SetVisible(false);
    if (portal_) {
        // Both the target and the current scale are zeroed so the portal starts fully closed
        // instead of animating down.
        portal_->SetTargetScale(0.0f);
        portal_->SetCurrentScale(0.0f);
    }
}

void EndLevelBodyClip::Update(float dt) {
    RotatableBodyClip::Update(dt);
    if (back_ && portal_) {
        back_->SetScale(portal_->CurrentScale());
        // The disc is hidden whenever the portal is hidden or fully shrunk.
        back_->SetVisible(portal_->Visible() && portal_->CurrentScale() > 0.0f);
    }
}

void EndLevelBodyClip::ShowPortal() {
    if (!portal_)
        return;
    // Starting again from 0 makes the portal grow open every time it is shown, even if it was
    // already partly open.
    portal_->SetCurrentScale(0.0f);
    portal_->SetTargetScale(1.0f);
}

void EndLevelBodyClip::CompleteLevel(HeroBodyClip& hero) {
    hero.CompleteLevelSpeed(ExitPosition(), 0.3f);
    hero.SetScaleTime(0.0f, 0.5f);
    tarvel2d::SoundManager::PlaySound("end", 0.5f);
    if (portal_)
        portal_->SetTargetScale(0.0f);
}

void EndLevelBodyClip::Restart() {
    completed_ = false;
}

// Only one completion counts until Restart clears completed_.
void EndLevelBodyClip::OnCollisionStartPoint(b2Body* other, b2Contact*) {
    if (completed_)
        return;
    std::shared_ptr<HeroBodyClip> hero = LiveHero(other);
    if (!hero)
        return;
    // The level may let go of this exit while the hero is drawn in.
    std::shared_ptr<BodyClip> self = shared_from_this();
    LevelScene& game = Game();
    // Both checks run on the same contact, so a three-star finish at 4 s earns both achievements.
    if (game.LevelTime() <= 5.0f) {
        Achievements::AwardAchievement("rush_hour");
        game.LogEvent("achievement rush_hour");
    }
    if (game.LevelTime() <= 10.0f && game.Flow().Stars() == 3) {
        Achievements::AwardAchievement("fast_perfect");
        game.LogEvent("achievement fast_perfect");
    }
    // The flag is set before CompleteLevel runs, so any contact that arrives while the hero is
    // drawn in returns early.
    completed_ = true;
    CompleteLevel(*hero);
    game.LogEvent("exit completed");
}

std::shared_ptr<HeroBodyClip> EndLevelBodyClip::LiveHero(b2Body* other) {
    if (other == nullptr)
        return nullptr;
    // TryObjectOf maps the physics body back to its game object; anything that is not a hero is
    // dropped.
    auto hero = std::dynamic_pointer_cast<HeroBodyClip>(PhysicsWorld::TryObjectOf(other));
    if (!hero || hero->Restarting() || !hero->SnotEnabled())
        return nullptr;
    return hero;
}

tarvel2d::Vector2 EndLevelBodyClip::ExitPosition() const {
    // A clip without a body reports the origin.
    return Body() != nullptr ? PositionVec() : tarvel2d::Vector2{};
}

} // namespace lumbrix
