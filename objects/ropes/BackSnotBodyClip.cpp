/*
 * Drives the background rope creature. Construction reads its scale, and Initialize randomises the
 * sway and sizes the eye, base and end clips. Each Update sets gravity by orientation and pushes
 * the end body along the eye's look direction. TouchBegan jolts the end toward the start, blinks
 * the eye and plays sounds. The eye is placed at the end body by CreateEye, and CreateClip builds
 * the strip from the same scale. Orientation is decided on the first Update that has an eye and is
 * then cached in rotated_.
 */
#include "objects/ropes/BackSnotBodyClip.h"

#include "content/ClipFactory.h"
#include "world/builder/ItemValues.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/TouchPositionProvider.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/BackSnotEye.h"
#include "objects/ropes/SnotData.h"
#include "objects/ropes/SnotSprite.h"
#include "world/scene/LevelTouches.h"

#include <box2d/b2_body.h>

#include <cmath>

namespace lumbrix {

BackSnotBodyClip::BackSnotBodyClip(LevelBuilderBase* builder, std::shared_ptr<SnotData> data,
                                   std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
    : SnotBodyClipBase(builder, std::move(data), std::move(view), std::move(config)),
      scale_(ItemValues::Point(*Config(), "scale")) {}

bool BackSnotBodyClip::IsRotated(float rotationOffsetDegrees) {
    // ceil(wrapped / 90) is zero only for wrapped in (-90, 0]. For example, -45 gives ceil(-0.5) =
    // -0, which is not rotated, while 30 gives ceil(0.33) = 1, which is rotated.
    const float wrapped = tarvel2d::Maths::SimplifyAngle(rotationOffsetDegrees, -180.0f, 360.0f);
    return std::ceil(wrapped / 90.0f) != 0.0f;
}

void BackSnotBodyClip::Initialize() {
    SnotBodyClipBase::Initialize();
    swayAmplitude_ = 0.25f;
    // A random starting phase, so that creatures do not sway in step with each other.
    swayPhase_ = static_cast<float>(tarvel2d::Maths::NextDouble() * 2.0 * tarvel2d::Maths::PiDouble);
    // Between 0.01 and 0.02 radians per Update call; it does not depend on dt.
    swaySpeed_ = 0.01f + 0.01f * static_cast<float>(tarvel2d::Maths::NextDouble());
    // For example, a scale x of 10.24 gives the clips scale 1.
    const float eyeScale = scale_.X / 10.24f;
    if (Eye())
        Eye()->SetScaleVec({eyeScale, eyeScale});
    BaseClip()->SetScaleVec({eyeScale, eyeScale});
    EndClip()->SetScaleVec({eyeScale, eyeScale});
    preloadedBlink_ = ClipFactory::Create("chapter1/McBackSnotEyeBlink");
}

std::shared_ptr<MonsterEye> BackSnotBodyClip::CreateEye() {
    b2Body* end = Body();
    // Falls back to the start position when there is no end body yet.
    const tarvel2d::Vector2 at = end != nullptr ? ToVector2(end->GetPosition()) : StartPosition();
    auto eye = EyeBase::Make<BackSnotEye>(&Game(), true, at);
    eye->SetEyeStep(1.5f);
    return eye;
}

std::shared_ptr<LongNeckSprite> BackSnotBodyClip::CreateClip() {
    auto self = std::dynamic_pointer_cast<SnotBodyClipBase>(shared_from_this());
    auto sprite = std::make_shared<BackSnotSprite>(self, scale_.X * 9.0f * Scale(), scale_.X * 4.0f * Scale(),
                                                   scale_.X * 9.0f * Scale());
    sprite->SetBorderWidth(10.0f);
    sprite->SetNeckColor({0x3C, 0x3C, 0x3C});
    return sprite;
}

bool BackSnotBodyClip::TouchBegan(tarvel2d::Touch& touch) {
    if (b2Body* end = Body()) {
        const tarvel2d::Vector2 toStart = StartPosition() - ToVector2(end->GetPosition());
        const float distance = toStart.Length();
        // The distance > 0 guard avoids dividing by zero; the impulse is 0.7 in the direction of
        // the start.
        if (distance > 0.0f)
            end->ApplyLinearImpulseToCenter(ToB2(toStart / distance * 0.7f), true);
    }
    if (Eye()) {
        Eye()->PlayAnimation({"McBackSnotEyeBlink", std::nullopt, false, false}, true);
        // The eye watches the finger until the touch ends and its provider goes.
        Eye()->SetForcedProvider(Game().Touches().GetTouchProvider(touch));
    }
    static const std::vector<std::string> sounds{"newClip", "newClip1"};
    const auto pick =
        static_cast<std::size_t>(tarvel2d::Maths::NextDouble() * static_cast<double>(sounds.size()));
    // The min keeps the index in range if NextDouble were to return exactly 1; the volume lies
    // between 0.3 and 0.5.
    tarvel2d::SoundManager::PlaySound(sounds[std::min(pick, sounds.size() - 1)],
                                      0.3f + 0.2f * static_cast<float>(tarvel2d::Maths::NextDouble()));
    if (tarvel2d::Maths::NextDouble() < 0.5)
        tarvel2d::SoundManager::PlaySound("backgroundEyeHit0",
                                          0.3f + 0.2f * static_cast<float>(tarvel2d::Maths::NextDouble()));
    // Returning false leaves the touch to other handlers.
    return false;
}

void BackSnotBodyClip::Update(float dt) {
    SnotBodyClipBase::Update(dt);
    if (!Eye())
        return;
    if (!rotatedKnown_) {
        rotatedKnown_ = true;
        rotated_ = IsRotated(RotationOffset());
    }
    // Set on every frame: when rotated, the chain parts are weightless and the end gets gravity
    // 0.2; when upright, the parts fall normally and the end floats.
    for (b2Body* part : Data()->Bodies)
        part->SetGravityScale(rotated_ ? 0.0f : 1.0f);
    b2Body* end = Body();
    if (end == nullptr)
        return;
    end->SetGravityScale(rotated_ ? 0.2f : 0.0f);
    // With an amplitude of 0.25 this is 0.1875 plus or minus 0.0625, so the force magnitude swings
    // between 0.125 and 0.25.
    const float magnitude = swayAmplitude_ * 0.25f * 3.0f + std::cos(swayPhase_) * swayAmplitude_ * 0.25f;
    swayPhase_ += swaySpeed_;
    const float angle = Eye()->LookAngle();
    lastSway_ = {magnitude * std::cos(angle), magnitude * std::sin(angle)};
    end->ApplyForceToCenter(ToB2(lastSway_), true);
}

} // namespace lumbrix
