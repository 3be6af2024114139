/*
 * Gives the hero's eye a sound per animation, a dark-style view and a glow that rises while bonus
 * time lasts and fades after it. Init fills the table from animation names to sounds.
 * PlayAnimation calls OnAnimation before it swaps the clips, and OnAnimation looks the animation's
 * clip names up in that table. Each update the white follows half the pupil's offset and the glow
 * steps by 0.1 toward 1 or 0. colourSettled_ stops the colour writes once the glow is back at 0,
 * and RefreshLayout clears it so a new white is coloured again.
 */
#include "objects/eyes/HeroEye.h"

#include "config/ChapterStyle.h"
#include "content/ClipFactory.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"

#include <cmath>

namespace lumbrix {

HeroEye::HeroEye(LevelScene* game) : RandomAnimationEye(game) {}

void HeroEye::Init() {
    RandomAnimationEye::Init();
    followsVelocity_ = true;
    bonusTime_ = 0.0f;
    glow_ = 0.0f;
    sounds_ = {
        {"McEyeSmile", {"laugh0", "laugh1", "laughl3"}},
        {"McEyeWink", {"suspicious0", "suspicious1", "suspicious3"}},
        {"McEyeAngry", {"angry2"}},
        {"McEyeBlinkOneTime", {"clip0"}},
        {"McEyeBlink", {"clip1"}},
    };
    // Only the light style scales the eye up; the dark styles leave the scale as it is.
    if (!BlackEye())
        SetScale(1.07f);
}

void HeroEye::CreateDefaultView() {
    if (!BlackEye()) {
        RandomAnimationEye::CreateDefaultView();
        return;
    }
    // BlackEye() is true only with a level, so Game() is not null here. The pupil is the bonus
    // chapter's own first, then the white style's, else the black one.
    defaultEye_ = ClipFactory::Create("common2/McEyeBlack");
    const char* pupil = "McEyeBallBlack";
    if (Game()->ChapterIndex() == Chapters::Bonus)
        pupil = "McEyeBall_6";
    else if (Game()->IsWhite())
        pupil = "McEyeBallWhite";
    defaultEyeBall_ = ClipFactory::Create(pupil);
}

std::string HeroEye::ProcessName(const std::string& name) const {
    std::string processed = RandomAnimationEye::ProcessName(name);
    // Only the hit pupil is renamed, after the base has appended Black. For example, McEyeBallHit
    // in a white level becomes McEyeBallHitBlack, then McEyeBallHitWhite.
    if (processed == "McEyeBallHitBlack") {
        if (IsWhite())
            processed = "McEyeBallHitWhite";
        else if (Game() != nullptr && Game()->ChapterIndex() == Chapters::Bonus)
            processed = "McEyeBallHit_6";
    }
    return processed;
}

void HeroEye::Smile() {
    PlayAnimation({"McEyeSmile", std::nullopt, false, true}, true);
}

bool HeroEye::TryPlaySound(const std::string& name) {
    auto found = sounds_.find(name);
    if (found == sounds_.end() || found->second.empty())
        return false;
    // A prefix test: McEyeBlink and McEyeBlinkOneTime both play at 0.3.
    const float volume = name.rfind("McEyeBlink", 0) == 0 ? 0.3f : 0.75f;
    tarvel2d::SoundManager::PlayRandomSound(found->second, volume);
    return true;
}

void HeroEye::OnAnimation(const EyeAnimation& animation) {
    // The animation's own names, before the style's suffix.
    if (animation.EyeClip && TryPlaySound(*animation.EyeClip))
        return;
    // Reached only when the white's clip has no sound, so one animation plays at most one sound.
    if (animation.EyeBallClip)
        TryPlaySound(*animation.EyeBallClip);
}

void HeroEye::RefreshColor(tarvel2d::Color color) {
    // A white with no parent is left uncoloured.
    if (EyeClip() && EyeClip()->Parent() != nullptr)
        EyeClip()->SetColor(color);
}

void HeroEye::RefreshLayout() {
    RandomAnimationEye::RefreshLayout();
    // The layout may bring a new white, so colour writes resume until the glow settles again.
    colourSettled_ = false;
}

void HeroEye::Update(float dt) {
    RandomAnimationEye::Update(dt);
    EyeClip()->SetPosition(EyeBallClip()->Position() * 0.5f);
    // While bonus time remains, the glow climbs by 0.1 per update up to 1; from 0 it is full after
    // 10 updates. Once the time runs out it falls the same way. At 0 the white is set plain once,
    // and the settled flag stops any further writes.
    if (bonusTime_ > 0.0f) {
        glow_ = tarvel2d::Maths::StepTo(glow_, 1.0f, 0.1f);
        colourSettled_ = false;
        bonusTime_ -= dt;
    } else if (!colourSettled_) {
        glow_ = tarvel2d::Maths::StepTo(glow_, 0.0f, 0.1f);
        if (std::fabs(glow_) < 0.0001f) {
            colourSettled_ = true;
            RefreshColor(tarvel2d::Color::White());
        }
    }
    if (!colourSettled_)
        RefreshColor(tarvel2d::Color::Lerp(tarvel2d::Color::White(), GlowColor, glow_));
}

} // namespace lumbrix
