/*
 * Drives an eye's random animation cycle: a wait on the eye's tweener, a random pick from the
 * animation table, the end of the clip, then the next wait. PlayAnimation swaps the eye's content
 * and, when that content is an animated clip, listens for its end. OnClipEnd calls EndAnimation,
 * which unsubscribes, schedules the next wait and by default restores the default view; it then
 * sends AnimationEnded. A generation counter lets only the newest scheduled wait fire.
 */
#include "objects/eyes/RandomAnimationEye.h"

#include "config/ChapterStyle.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/Tweener.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"

namespace lumbrix {

RandomAnimationEye::RandomAnimationEye(LevelScene* game) : EyeBase(game) {}

RandomAnimationEye::~RandomAnimationEye() {
    // An eye destroyed mid-animation still unsubscribes, so the clip keeps no handler that
    // captures this eye.
    if (auto* clip = dynamic_cast<tarvel2d::IAnimatedNode*>(listenedNode_.get()))
        clip->RemoveEndListener(clipEndHandler_);
}

void RandomAnimationEye::Init() {
    resetViewAfterAnimation_ = true;
    randomAnimationsEnabled_ = true;
    EyeBase::Init();
    // The parent does not update the eye; its owner calls UpdateNode.
    SetIsUpdating(false);
    // The clip that ends is held by the eye's tree while it raises its end.
    clipEndHandler_ = [this](tarvel2d::IAnimatedNode&) { OnClipEnd(); };
    // The first wait starts only after the handler exists, so the first animation can subscribe
    // it.
    ScheduleAnimation();
}

const std::vector<EyeAnimation>& RandomAnimationEye::DefaultAnimations() {
    static const std::vector<EyeAnimation> table{
        {"McEyeSmile", std::nullopt, false, true},        {"McEyeBlink", std::nullopt, false, false},
        {"McEyeBlinkOneTime", std::nullopt, false, true}, {"McEyeWink", std::nullopt, false, true},
        {"McEyeAngry", std::nullopt, false, false},
    };
    return table;
}

const std::vector<EyeAnimation>& RandomAnimationEye::Animations() const {
    return DefaultAnimations();
}

bool RandomAnimationEye::IsWhite() const {
    return Game() != nullptr && Game()->IsWhite();
}

bool RandomAnimationEye::BlackEye() const {
    return Game() != nullptr &&
           (Game()->IsBlack() || Game()->IsWhite() || Game()->ChapterIndex() == Chapters::Bonus);
}

std::string RandomAnimationEye::ProcessName(const std::string& name) const {
    return BlackEye() ? name + "Black" : name;
}

void RandomAnimationEye::ScheduleAnimation() {
    // An eye with an empty table never schedules, so it never animates on its own.
    if (!HasAnimations())
        return;
    // Each schedule bumps the generation, so a wait that completes after a newer one has started
    // does nothing. With waits 1 and 2 pending, only wait 2 animates.
    const uint64_t generation = ++waitGeneration_;
    const auto wait = static_cast<float>(3.0 + 7.0 * tarvel2d::Maths::NextDouble());
    // The tweener is the eye's own: the wait goes with the eye.
    GetTweener().Start(wait).OnComplete([this, generation] {
        if (generation == waitGeneration_)
            Animate();
    });
}

void RandomAnimationEye::Animate() {
    const std::vector<EyeAnimation>& animations = Animations();
    // When random animations are disabled or the table is empty, the eye just waits again, so the
    // cycle keeps running and resumes once enabled.
    if (randomAnimationsEnabled_ && !animations.empty()) {
        const int index = tarvel2d::Maths::Next(static_cast<int>(animations.size()));
        // A copy: the table entry must outlive the call even if a subclass swaps tables.
        const EyeAnimation animation = animations[static_cast<std::size_t>(index)];
        // Unforced, so it is skipped while another animation plays; that animation's end schedules
        // the next wait.
        PlayAnimation(animation, false);
    } else {
        ScheduleAnimation();
    }
}

void RandomAnimationEye::PlayAnimation(const EyeAnimation& animation, bool force) {
    if (isAnimating_ && !force)
        return;
    // A forced play ends the running animation first: it unsubscribes from the old clip and
    // schedules a new wait, which bumps the generation.
    if (isAnimating_)
        EndAnimation();
    // OnAnimation sees the animation before the content changes.
    OnAnimation(animation);
    isAnimating_ = true;
    SetEyeContent(animation);
    // Only animated content gets an end listener; its node is kept so the listener is later
    // removed from that same node.
    if (tarvel2d::IAnimatedNode* clip = AnimatedClip()) {
        clip->AddEndListener(clipEndHandler_);
        listenedNode_ = AnimatedNode();
    }
}

void RandomAnimationEye::OnClipEnd() {
    // Keeps the eye alive while its owner's handlers run.
    std::shared_ptr<tarvel2d::Node> self = weak_from_this().lock();
    // EndAnimation runs before the event, so listeners see IsAnimating false and the view already
    // reset.
    EndAnimation();
    animationEnded_.SendEvent();
}

void RandomAnimationEye::EndAnimation() {
    if (auto* clip = dynamic_cast<tarvel2d::IAnimatedNode*>(listenedNode_.get()))
        clip->RemoveEndListener(clipEndHandler_);
    listenedNode_ = nullptr;
    isAnimating_ = false;
    ScheduleAnimation();
    // With the reset off, the animation's last content stays on show.
    if (resetViewAfterAnimation_)
        SetDefaultView();
}

} // namespace lumbrix
