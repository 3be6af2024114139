/*
 * Runs the spike death in two stages. Explode creates the effect and starts it. The body is frozen
 * as static, the eye is reset, and fifteen tweens are scheduled on the container 0.02 s apart,
 * each reaching a slightly larger or smaller scale and a random point within 2 units of the start.
 * A final call scheduled after 0.3 s reaches DoExplode through a weak pointer, so it does nothing
 * once the effect is released. DoExplode adds the smoke burst to the content node, then calls the
 * hero's own DoExplode. The hero is held weakly too, so both stages stop if it is gone.
 */
#include "objects/hero/HeroExplosion.h"

#include "config/ChapterStyle.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/Tweener.h"
#include "engine/util/VectorUtil.h"
#include "objects/eyes/HeroEye.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/particles/Explosion.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace lumbrix {

HeroExplosion::HeroExplosion(const std::shared_ptr<HeroBodyClip>& hero, LevelScene& game)
    : hero_(hero), game_(&game) {}

std::shared_ptr<HeroExplosion> HeroExplosion::Explode(const std::shared_ptr<HeroBodyClip>& hero,
                                                      LevelScene& game) {
    auto explosion = std::make_shared<HeroExplosion>(hero, game);
    explosion->Start();
    return explosion;
}

void HeroExplosion::Start() {
    std::shared_ptr<HeroBodyClip> hero = hero_.lock();
    if (!hero)
        return;
    // Being static also makes the hero's UpdatePosition skip, so the shake tweens own the
    // container's position.
    if (b2Body* body = hero->Body())
        PhysicsWorld::Of(body).SetType(body, b2_staticBody);
    tarvel2d::Node& container = *hero->Clip();
    if (const std::shared_ptr<HeroEye>& eye = hero->Eye()) {
        eye->SetDefaultView();
        eye->SetRandomAnimationsEnabled(false);
    }
    container.SetScaleY(container.ScaleX());
    const tarvel2d::Vector2 start = container.Position();
    // Each step starts at its own time, so the shake takes 0.3 s at any frame rate (a sequence
    // would give every step at least one whole frame).
    for (int i = 0; i < ShakeSteps; ++i) {
        // i = 0 gives scale 0.95. i = 7 gives grow ≈ 0.093 and scale ≈ 1.143. i = 14 gives grow ≈
        // 0.187 and scale ≈ 1.137.
        const float grow = static_cast<float>(i) / static_cast<float>(ShakeSteps) / 5.0f;
        const float scale = 1.0f + grow + (i % 2 == 1 ? 0.05f : -0.05f);
        // Each offset is measured from the start, not from the previous step, so the shake does
        // not drift.
        const tarvel2d::Vector2 offset = tarvel2d::VectorUtil::Random({-2.0f, -2.0f}, {2.0f, 2.0f});
        tarvel2d::TweeningExtensions::Schedule(
            container, ShakeStepTime * static_cast<float>(i),
            [scale, to = start + offset](tarvel2d::DisposableBase* target) {
                // The scheduled target is the container itself.
                auto& node = dynamic_cast<tarvel2d::Node&>(*target);
                node.GetTweener()
                    .Start(ShakeStepTime, std::nullopt, &node)
                    .Tween(tarvel2d::NodeValues::Scale, scale)
                    .Tween(tarvel2d::NodeValues::Position, to);
            });
    }
    // The shake lives on the container's tweener; the effect is held by the hero.
    tarvel2d::TweeningExtensions::Schedule(container, ShakeStepTime * static_cast<float>(ShakeSteps),
                                           [weak = weak_from_this()](tarvel2d::DisposableBase*) {
                                               if (std::shared_ptr<HeroExplosion> self = weak.lock())
                                                   self->DoExplode();
                                           });
}

void HeroExplosion::DoExplode() {
    std::shared_ptr<HeroBodyClip> hero = hero_.lock();
    if (!hero)
        return;
    const bool black = game_->IsBlack();
    // Black chapters use the black chapter's smoke art and the others use the common white smoke.
    // The bonus chapter also tints it.
    burst_ = ParticleSystem::Make<Explosion>(black ? ChapterStyle::Art(Chapters::Black, "McHeroSmokeBlack")
                                                   : "common/McWhiteSmoke");
    if (game_->ChapterIndex() == Chapters::Bonus)
        burst_->SetColor({186, 251, 23, 255});
    burst_->SetPosition(hero->Clip()->Position());
    burst_->Settings.PositionX = {0.0f, 5.0f};
    burst_->Settings.PositionY = {0.0f, 5.0f};
    // Fourteen particles are created at once around the container's position.
    burst_->CreateOnStartPosition(14);
    if (const std::shared_ptr<tarvel2d::Node>& content = game_->ContentNode())
        content->AddChild(burst_, 10);
    // The hero fades only after the burst is in the scene.
    hero->DoExplode();
}

} // namespace lumbrix
