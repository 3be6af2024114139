/*
 * Draws the finish hero's eye as a static eye plus an eyeball that drifts toward a point on a
 * circle set by SetViewAngle, with the eye following at half the eyeball's offset. Smile and Blink
 * swap in a one-shot clip that hides the static eye until Update sees the clip stop.
 */
#include "level/FakeHeroEye.h"

#include "engine/Tarvel2DGame.h"
#include "engine/animation/MovieClip.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Maths.h"

#include <cmath>

namespace lumbrix {

using namespace tarvel2d;

namespace {

std::string FakeEyePath(const std::string& name) {
    return "fakeHero/" + name;
}

} // namespace

// A prefix test through rfind at 0: McFakeHeroEye gives McFakeHeroEyeBlack, and Eyes/McX gives
// Eyes/Black/McXBlack.
std::string FakeHeroEyeBlack::ProcessName(const std::string& name) const {
    std::string result = name;
    const std::string folder = "Eyes/";
    if (result.rfind(folder, 0) == 0)
        result = "Eyes/Black/" + result.substr(folder.size());
    return result + "Black";
}

void FakeHeroEye::Build() {
    Tarvel2DGame& game = *Tarvel2DGame::Instance();
    eye_ = std::make_shared<Sprite>(game.LoadSpriteData(FakeEyePath(ProcessName("McFakeHeroEye"))));
    AddChild(eye_, 0);
    // EyeBallName is virtual; the white and green kinds return fixed names that skip ProcessName.
    eyeBall_ = std::make_shared<Sprite>(game.LoadSpriteData(FakeEyePath(EyeBallName())));
    AddChild(eyeBall_, 0);
}

void FakeHeroEye::SetViewAngle(float angle, float distance) {
    viewAngle_ = angle;
    viewDistance_ = std::clamp(distance, 0.0f, 1.0f);
}

void FakeHeroEye::Play(const std::string& clip, const std::string& what) {
    // Only one clip runs at a time: a running one is removed before the new one starts.
    if (animation_) {
        animation_->RemoveFromParent();
        animation_.reset();
    }
    animation_ = std::make_shared<MovieClip>(
        Tarvel2DGame::Instance()->LoadMovieClipData(FakeEyePath(ProcessName(clip))));
    animation_->SetRepeat(false);
    AddChild(animation_, 0);
    animation_->GotoAndPlay(0.0f);
    eye_->SetVisible(false);
    playing_ = what;
}

void FakeHeroEye::Smile() {
    Play("McFakeHeroEyeSmile", "smile");
}

void FakeHeroEye::Blink() {
    Play("McFakeHeroEyeBlink", "blink");
}

void FakeHeroEye::Update(float dt) {
    Node::Update(dt);
    // At angle 0 and strength 0.5 the target is (6, 0); while smiling it is held on the middle
    // row.
    Vector2 target(std::cos(viewAngle_) * viewDistance_ * ViewRadius,
                   std::sin(viewAngle_) * viewDistance_ * ViewRadius);
    if (animation_ && playing_ == "smile")
        target.Y = 0.0f;
    const Vector2 at = eyeBall_->Position();
    eyeBall_->SetPosition(
        {Maths::StepTo(at.X, target.X, eyeBallStep_), Maths::StepTo(at.Y, target.Y, eyeBallStep_)});
    // The eye follows the eyeball by half.
    const Vector2 half = eyeBall_->Position() * 0.5f;
    eye_->SetPosition(half);
    if (animation_) {
        animation_->SetPosition(half);
        // A finished clip is dropped and the static eye shown again, while LastPlayed keeps the
        // clip's name.
        if (animation_->Stoped()) {
            animation_->RemoveFromParent();
            animation_.reset();
            eye_->SetVisible(true);
        }
    }
}

} // namespace lumbrix
