/*
 * Hero body clip that requires a body, registers itself with the game on Init, and reports a
 * container node captured from the base clip as its Clip. Update and the position and rotation
 * calls forward to LumbrixBodyClip, while bonus, teleport, explode, respawn and similar hooks do
 * nothing.
 */
#include "level/hero/HeroBodyClip.h"

#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/util/Exceptions.h"
#include "level/LumbrixGame.h"

#include <box2d/box2d.h>

namespace lumbrix {

HeroBodyClip::HeroBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                           std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, body, std::move(clip), std::move(config)) {
    // Throws after the base constructor has run, so a hero without a body fails at construction.
    if (body == nullptr)
        throw tarvel2d::ArgumentException("A hero needs a body.");
}

HeroBodyClip::~HeroBodyClip() = default;

void HeroBodyClip::Init() {
    // From here on, Clip() returns this captured node rather than the base accessor.
    container_ = LumbrixBodyClip::Clip();
    // shared_from_this requires the hero to be owned by a shared_ptr before Init.
    Game().RegisterHero(std::static_pointer_cast<HeroBodyClip>(shared_from_this()));
}

void HeroBodyClip::Update(float dt) {
    LumbrixBodyClip::Update(dt);
}
tarvel2d::Vector2 HeroBodyClip::PositionVec() const {
    return LumbrixBodyClip::PositionVec();
}
void HeroBodyClip::UpdatePosition() {
    LumbrixBodyClip::UpdatePosition();
}
void HeroBodyClip::UpdateRotation() {
    LumbrixBodyClip::UpdateRotation();
}
const std::shared_ptr<tarvel2d::Node>& HeroBodyClip::Clip() const {
    return container_;
}
void HeroBodyClip::UpdateShadow(float) {}
void HeroBodyClip::ApplyBonus() {}
tarvel2d::Vector2 HeroBodyClip::BonusTarget() {
    // Without a container the target is the zero vector.
    return container_ ? container_->Position() : tarvel2d::Vector2{};
}
void HeroBodyClip::EatSpeedPauseScaleTime(tarvel2d::Vector2, float, float, float, float) {}
void HeroBodyClip::Explode() {}
void HeroBodyClip::Teleport(BodyClip&) {}
void HeroBodyClip::SetScaleTime(float, float) {}
void HeroBodyClip::AfterTeleport() {}
void HeroBodyClip::ForceClipPosition() {
    LumbrixBodyClip::UpdatePosition();
}
void HeroBodyClip::Restart() {}
bool HeroBodyClip::CanTeleport() const {
    // Teleport is allowed only when snot is enabled and the hero is neither restarting nor dying.
    return !restarting_ && snotEnabled_ && !dying_;
}
void HeroBodyClip::SetEyeTargetAngle(float) {}
void HeroBodyClip::SetPosition(tarvel2d::Vector2) {}
void HeroBodyClip::CompleteLevelSpeed(tarvel2d::Vector2, float) {}
void HeroBodyClip::Hide() {}
void HeroBodyClip::Respawn() {}
void HeroBodyClip::DoExplode() {}
bool HeroBodyClip::IsDerivedHero() const {
    // True for any subclass, because it compares the dynamic type with HeroBodyClip itself.
    return typeid(*this) != typeid(HeroBodyClip);
}

} // namespace lumbrix
