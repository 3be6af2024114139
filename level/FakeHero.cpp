/*
 * Builds the decorative finish-screen hero in one of four looks picked by chapter. Each kind
 * overrides the clip names, the tail colour and the eye kind, and Make calls Build only after
 * construction so that those overrides are the ones used.
 */
#include "level/FakeHero.h"

#include "config/ChapterStyle.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/Sprite.h"
#include "level/FakeHeroEye.h"
#include "config/LumbrixConstants.h"
#include "objects/hero/HeroTail.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

using namespace tarvel2d;

// Any other chapter index gets the plain hero with its black tail.
std::shared_ptr<FakeHero> FakeHero::ForChapter(int chapter) {
    switch (chapter) {
    case Chapters::Black:
        return Make<FakeHeroBlack>();
    case Chapters::White:
        return Make<FakeHeroWhite>();
    case Chapters::Bonus:
        return Make<FakeHeroGreen>();
    default:
        return Make<FakeHero>();
    }
}

std::shared_ptr<FakeHeroEye> FakeHero::CreateEye() const {
    return FakeHeroEye::Make<FakeHeroEye>();
}

std::shared_ptr<FakeHeroEye> FakeHeroBlack::CreateEye() const {
    return FakeHeroEye::Make<FakeHeroEyeBlack>();
}

std::shared_ptr<FakeHeroEye> FakeHeroWhite::CreateEye() const {
    return FakeHeroEye::Make<FakeHeroEyeWhite>();
}

std::shared_ptr<FakeHeroEye> FakeHeroGreen::CreateEye() const {
    return FakeHeroEye::Make<FakeHeroEyeGreen>();
}

// The alpha is set back to 255 whatever the 0.7 scaling did to it, so the tail stays opaque.
Color FakeHeroGreen::TailColor() const {
    const Color tail = LumbrixConstants::Green * 0.7f;
    return Color(tail.R(), tail.G(), tail.B(), 255);
}

// Each part name goes through the style, e.g. McFakeHeroShadow becomes
// fakeHero/McFakeHeroShadowWhite for the white hero.
void FakeHero::Build() {
    Tarvel2DGame& game = *Tarvel2DGame::Instance();
    background_ = std::make_shared<Sprite>(game.LoadSpriteData(ProcessName("McFakeHeroBackground")));
    shadow_ = std::make_shared<Sprite>(game.LoadSpriteData(ProcessName("McFakeHeroShadow")));
    hotspot_ = std::make_shared<Sprite>(game.LoadSpriteData(ProcessName("McFakeHeroHotspot")));
    tail_ = std::make_shared<HeroTail>(TailColor());
    tail_->SetScale(2.0f);
    AddChild(tail_, 0);
    AddChild(shadow_, 0);
    AddChild(background_, 0);
    AddChild(hotspot_, 0);
    eye_ = CreateEye();
    AddChild(eye_, 0);
}

void FakeHero::SetViewTarget(Vector2 point) {
    // The hero is neither rotated nor mirrored: its own coordinates are the parent's, moved and scaled.
    const Vector2 scale = ScaleVec();
    Vector2 local = point - Position();
    // A zero scale, as while ShowHero grows the hero from nothing, gives a local point of zero
    // instead of a division by zero.
    local = {scale.X != 0.0f ? local.X / scale.X : 0.0f, scale.Y != 0.0f ? local.Y / scale.Y : 0.0f};
    const float distance = std::sqrt(local.X * local.X + local.Y * local.Y);
    // Strength saturates at 200 local units: a point 100 to the right at scale 0.5 gives local
    // (200, 0), so angle 0 and strength 1.
    eye_->SetViewAngle(std::atan2(local.Y, local.X), std::clamp(distance / 200.0f, 0.0f, 1.0f));
}

void FakeHero::SetViewAngle(float angle, float distance) {
    eye_->SetViewAngle(angle, distance);
}

} // namespace lumbrix
