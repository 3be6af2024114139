/*
 * Runs the strong rope's strain. Initialize takes the rest length from the current span and
 * derives the reddening threshold and the break length from it. Each Update measures the span,
 * moves the tint towards a strain-based value, counts time spent overstretched and releases the
 * rope when either limit is passed; the tint goes to the texture sprite as its green and blue
 * channels. Dragging pulls each part back to within 1.2 part lengths of the next one. CanRelease
 * keeps a rope from snapping or reddening while it alone holds an airborne hero.
 */
#include "objects/ropes/StrongSnotBodyClip.h"

#include "config/ChapterStyle.h"
#include "content/ClipFactory.h"
#include "world/LevelScene.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/SnotData.h"
#include "objects/ropes/TextureSnotSprite.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumbrix {

namespace {

float StrongSnotStepTo(float from, float to, float step) {
    // Moves by at most step, e.g. from 255 towards 0 by 20 gives 235, and from 10 gives 0.
    return std::abs(to - from) <= step ? to : from + (to > from ? step : -step);
}

} // namespace

void StrongSnotBodyClip::InitSizes() {
    SnotBodyClip::InitSizes();
    // Replaces the width the base sizes set.
    SetWidth(10.0f * Scale());
}

std::string StrongSnotBodyClip::BaseEndClipName() const {
    LevelScene& game = Game();
    // Chapter checks come first, so those chapters ignore the scene's black and white styles.
    if (game.ChapterIndex() == Chapters::NewFriend)
        return "McStrongSnotEnd_7";
    if (game.ChapterIndex() == Chapters::Bonus)
        return "McSnotEnd_6";
    if (game.ChapterIndex() == Chapters::Last)
        return "McStrongSnotEnd";
    if (game.IsBlack())
        return "McStrongSnotEndBlack";
    if (game.IsWhite())
        return "McStrongSnotEndWhite";
    return "McStrongSnotEnd";
}

std::string StrongSnotBodyClip::TextureName() const {
    LevelScene& game = Game();
    if (game.ChapterIndex() == Chapters::NewFriend)
        return "strongSnotTexture_7";
    if (game.ChapterIndex() == Chapters::Bonus)
        return "greenStrongSnotTexture";
    if (game.ChapterIndex() == Chapters::Last)
        return "strongSnotTexture";
    if (game.IsBlack())
        return "blackStrongSnotTexture";
    if (game.IsWhite())
        return "whiteStrongSnotTexture";
    return "strongSnotTexture";
}

std::shared_ptr<LongNeckSprite> StrongSnotBodyClip::CreateClip() {
    // shared_from_this requires the clip to be owned by a shared_ptr already.
    auto self = std::dynamic_pointer_cast<SnotBodyClipBase>(shared_from_this());
    return std::make_shared<TextureSnotSprite>(Game(), self, StartWidth(), Width(), EndWidth(),
                                               ClipFactory::GetTexture(TextureName()));
}

const std::vector<std::string>& StrongSnotBodyClip::JoinSounds() const {
    static const std::vector<std::string> sounds{"rope2", "rope3", "rope5"};
    return sounds;
}

void StrongSnotBodyClip::Initialize() {
    SnotBodyClip::Initialize();
    initialDistance_ = Stretch();
    // The larger of 1.25 × L0 and L0 + 30 × Scale, e.g. L0 = 4 and 30 × Scale = 0.5 give max(5,
    // 4.5) = 5 and a break length of 8.
    stretchThreshold_ = std::max(1.25f * initialDistance_, initialDistance_ + 30.0f * Scale());
    breakLength_ = 2.0f * initialDistance_;
    tint_ = 255.0f;
}

float StrongSnotBodyClip::Stretch() const {
    const std::vector<b2Body*>& bodies = Data()->Bodies;
    if (bodies.empty())
        return 0.0f;
    // A straight first-to-last distance, not the length along the chain; no bodies give 0.
    return (ToVector2(bodies.front()->GetPosition()) - ToVector2(bodies.back()->GetPosition())).Length();
}

bool StrongSnotBodyClip::CanRelease() const {
    if (!Joined())
        return false;
    std::shared_ptr<BodyClip> linked = LinkedObject();
    auto* hero = dynamic_cast<HeroBodyClip*>(linked.get());
    // Anything but a hero, or a hero on the ground, may always be released.
    if (hero == nullptr || hero->OnGround())
        return true;
    // An airborne hero may lose this rope only while another still holds it.
    return hero->RopeCount() > 1;
}

void StrongSnotBodyClip::Update(float dt) {
    SnotBodyClip::Update(dt);
    const float d = Stretch();
    // The overstretch branch needs all three; otherwise the timer resets.
    if (Joined() && d > stretchThreshold_ && CanRelease()) {
        tint_ = StrongSnotStepTo(tint_, 0.0f, 20.0f);
        // The break-length test runs only past the threshold, and the timer only grows while under
        // 0.6 s and the break length.
        if (overstretchTime_ > 0.6f || d > breakLength_) {
            char line[96];
            std::snprintf(line, sizeof line, "rope snapped d=%.2f L0=%.2f", d, initialDistance_);
            Report(line);
            ReleaseSnot();
        } else {
            overstretchTime_ += dt;
        }
    } else {
        float target = 255.0f;
        if (CanRelease() && d > initialDistance_ && initialDistance_ > 0.0f)
            target = 255.0f - 200.0f * (d - initialDistance_) / initialDistance_;
        tint_ = StrongSnotStepTo(tint_, target, 20.0f);
        overstretchTime_ = 0.0f;
    }
    if (std::abs(tint_ - appliedTint_) >= 0.0001f) {
        appliedTint_ = tint_;
        // Red stays 255 while green and blue drop with the tint, so strain shows as red.
        const int channel = std::clamp(static_cast<int>(tint_), 0, 255);
        if (auto* sprite = dynamic_cast<TextureSnotSprite*>(Sprite().get()))
            sprite->SetTextureColor({255, channel, channel, 255});
    }
}

void StrongSnotBodyClip::UpdateDragBodyPosition(const BodyAndPoint& target, float dt) {
    SnotBodyClip::UpdateDragBodyPosition(target, dt);
    const std::vector<b2Body*>& bodies = Data()->Bodies;
    const float reach = 1.2f * Data()->Metrics.PartLength;
    // Walking from the second-to-last body back to the first lets a pull at the end travel along
    // the chain in one pass.
    for (int i = static_cast<int>(bodies.size()) - 2; i >= 0; --i) {
        b2Body* part = bodies[static_cast<size_t>(i)];
        const tarvel2d::Vector2 next = ToVector2(bodies[static_cast<size_t>(i + 1)]->GetPosition());
        const tarvel2d::Vector2 offset = ToVector2(part->GetPosition()) - next;
        const float distance = offset.Length();
        if (distance > reach && distance > 0.0f)
            Data()->World().SetTransform(part, next + offset / distance * reach, part->GetAngle());
    }
}

} // namespace lumbrix
