/*
 * Runs the eye's open and close state and aims it at a position provider. Init registers the eye
 * as a watcher of the level's touches, and after 0.1 s on the eye's tweener it picks the first
 * provider. Each pick then reschedules itself 3 to 15 s later under ProviderTweenTag. Update turns
 * the eye's place in the content node into physics units, then turns the offset to the target into
 * a look angle and distance before the base update. A forced provider, while it lives, wins over
 * the random one.
 */
#include "objects/eyes/MonsterEye.h"

#include "config/ChapterStyle.h"
#include "content/ClipFactory.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/Tweener.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "world/LevelScene.h"
#include "world/capabilities/IVectorPositionProvider.h"
#include "world/scene/LevelTouches.h"

#include <algorithm>

namespace lumbrix {

MonsterEye::MonsterEye(LevelScene* game, bool open, tarvel2d::Vector2 position)
    : RandomAnimationEye(game), home_(position), initialOpen_(open) {}

void MonsterEye::Init() {
    RandomAnimationEye::Init();
    open_ = initialOpen_;
    SetVisible(open_);
    // The same stored handler is given to both AddListener and RemoveListener on AnimationEnded.
    closeEndHandler_ = [this] { OnCloseEnd(); };
    GetTweener().Start(0.1f).OnComplete([this] { ChangePositionProvider(); });
    if (Game() != nullptr)
        Game()->Touches().AddWatcher(std::dynamic_pointer_cast<MonsterEye>(shared_from_this()));
    angleOffset_ = 0.0f;
}

const std::vector<EyeAnimation>& MonsterEye::Animations() const {
    static const std::vector<EyeAnimation> table{
        {"McEyeBlinkMonster", std::nullopt, false, false},
        {"McEyeBlinkOneTimeMonster", std::nullopt, false, false},
    };
    return table;
}

void MonsterEye::PlayAnimation(const EyeAnimation& animation, bool force) {
    RandomAnimationEye::PlayAnimation(animation, force);
}

void MonsterEye::CreateDefaultView() {
    defaultEye_ = ClipFactory::Create(BlackEye() ? "McEyeMonsterBlack" : "McEyeMonster");
    const char* pupil = "McEyeBallMonster";
    // Chapter comes first, then the black style, then the white style; without a level the plain
    // pupil stays.
    if (Game() != nullptr) {
        if (Game()->ChapterIndex() == Chapters::Bonus)
            pupil = "McEyeBallMonster_6";
        else if (Game()->IsBlack())
            pupil = "McEyeBallMonsterBlack";
        else if (Game()->IsWhite())
            pupil = "McEyeBallMonsterWhite";
    }
    defaultEyeBall_ = ClipFactory::Create(pupil);
}

void MonsterEye::SetOpen(bool open) {
    // Repeating the current value does nothing, so the close listener is added at most once per
    // close.
    if (open == open_)
        return;
    open_ = open;
    // Closing plays the close clip and hides the eye only when the clip ends, in OnCloseEnd;
    // opening shows it at once.
    if (!open && Visible()) {
        PlayAnimation({"McEyeCloseMonster", std::nullopt, false, false}, true);
        if (!closing_) {
            closing_ = true;
            AnimationEnded().AddListener(closeEndHandler_);
        }
    } else if (open && !Visible()) {
        if (closing_) {
            closing_ = false;
            AnimationEnded().RemoveListener(closeEndHandler_);
        }
        PlayAnimation({"McEyeOpenMonster", std::nullopt, false, false}, true);
        SetVisible(true);
    }
}

void MonsterEye::OnCloseEnd() {
    closing_ = false;
    AnimationEnded().RemoveListener(closeEndHandler_);
    SetVisible(false);
    if (open_) {
        // Opened again while closing: the eye closed, now it opens.
        open_ = false;
        SetOpen(true);
    }
}

void MonsterEye::ChangePositionProvider() {
    // Without a level, provider_ keeps its old value.
    if (Game() != nullptr)
        provider_ = Game()->Touches().GetRandomPositionProvider();
    // Deferred through CallLater. It stops the pending tagged wait so that only one provider timer
    // runs, then waits 3 + 12r seconds; r = 0.5 gives 9 s.
    CallLater([](tarvel2d::Node& node) {
        auto& eye = static_cast<MonsterEye&>(node);
        eye.GetTweener().Stop(ProviderTweenTag);
        const auto wait = static_cast<float>(3.0 + 12.0 * tarvel2d::Maths::NextDouble());
        eye.GetTweener().Start(wait, ProviderTweenTag).OnComplete([&eye] { eye.ChangePositionProvider(); });
    });
}

void MonsterEye::ProviderAdded(const std::shared_ptr<IVectorPositionProvider>&) {
    // Even odds of drawing a new random provider, which may or may not be the one just added.
    if (tarvel2d::Maths::NextDouble() < 0.5)
        ChangePositionProvider();
}

void MonsterEye::ProviderRemove(const std::shared_ptr<IVectorPositionProvider>& provider) {
    // Compared by owner, so a provider that is already gone still matches.
    const std::weak_ptr<IVectorPositionProvider> removed = provider;
    // Neither weak pointer ordering before the other means both share one owner.
    if (!provider_.owner_before(removed) && !removed.owner_before(provider_))
        ChangePositionProvider();
}

std::optional<tarvel2d::Vector2> MonsterEye::PositionInContent() const {
    if (Game() == nullptr)
        return std::nullopt;
    const tarvel2d::Node* content = Game()->ContentNode().get();
    tarvel2d::Vector2 point{0.0f, 0.0f};
    // Maps the eye's origin into the content node's space, applying each node's scale, rotation
    // and position up the parents; the content node's own transform is not applied. Example: an
    // eye at (10, 0) in an unrotated parent scaled 2 at (100, 50) gives (120, 50).
    for (const tarvel2d::Node* node = this; node != nullptr; node = node->Parent()) {
        if (node == content)
            return point;
        point = tarvel2d::VectorUtil::Rotate(point * node->ScaleVec(), node->Rotation()) + node->Position();
    }
    // Reaching the root without meeting the content node means the eye is not in the level's tree.
    return std::nullopt;
}

void MonsterEye::Update(float dt) {
    if (followsProvider_) {
        std::shared_ptr<IVectorPositionProvider> target = forcedProvider_.lock();
        if (!target)
            target = provider_.lock();
        if (target) {
            if (std::optional<tarvel2d::Vector2> place = PositionInContent())
                home_ = *place * (1.0f / 30.0f);
            const tarvel2d::Vector2 d = target->PositionVec() - home_;
            SetLookAngle(tarvel2d::VectorUtil::Atan2(d) - angleOffset_);
            // A target 6.67 units away or farther gives the full look distance; 3.33 units gives
            // 0.5.
            SetLookDistance(std::min(d.Length() / 6.6666665f, 1.0f));
        }
    }
    RandomAnimationEye::Update(dt);
    // Runs after the base update has moved the pupil, so the white trails the pupil's new offset
    // by half.
    EyeClip()->SetPosition(EyeBallClip()->Position() * 0.5f);
}

} // namespace lumbrix
