/*
 * Holds the hero's trailing visuals, either one ribbon or a list of trails, chosen once in Create.
 * Every method checks which of the two exists, so a call meant for the other kind does nothing.
 * The list keeps the newest trail first: StartBlackTail inserts at the front,
 * ReleaseNewestBlackTail lets that one go, and UpdateBlackTails steps them all and drops emptied
 * older ones.
 */
#include "objects/hero/HeroTails.h"

#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/Tweener.h"
#include "objects/hero/BlackTail.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/hero/HeroTail.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"


namespace lumbrix {

void HeroTails::Create(tarvel2d::Node& container, bool trails, bool white) {
    if (trails) {
        blackTails_.emplace();
        StartBlackTail();
    } else {
        // Grey for the white style, black otherwise.
        const tarvel2d::Color colour = white ? tarvel2d::Color(140, 140, 140, 255) : tarvel2d::Color(0, 0, 0, 255);
        tail_ = std::make_shared<HeroTail>(colour);
        // Layer -1 puts the ribbon behind the rest of the container.
        container.AddChild(tail_, -1);
    }
}

void HeroTails::StartBlackTail() {
    if (!blackTails_)
        return;
    // Trails live in the level's content node at layer 3, not in the hero's container.
    auto tail = std::make_shared<BlackTail>(hero_);
    if (const std::shared_ptr<tarvel2d::Node> content = hero_.Game().ContentNode())
        content->AddChild(tail, 3);
    // Front insertion is what makes front() the newest for ReleaseNewestBlackTail.
    blackTails_->insert(blackTails_->begin(), tail);
}

void HeroTails::ReleaseNewestBlackTail(tarvel2d::Vector2 head) {
    if (!blackTails_ || blackTails_->empty())
        return;
    const std::shared_ptr<BlackTail>& newest = blackTails_->front();
    newest->Release(head);
    // Moved to layer -3 only when the trail is still a child of the content node.
    if (const std::shared_ptr<tarvel2d::Node> content = hero_.Game().ContentNode();
        content && newest->Parent() == content.get())
        content->ChangeChildLayer(newest, -3);
}

void HeroTails::FadeTails() {
    if (blackTails_) {
        for (const std::shared_ptr<BlackTail>& tail : *blackTails_)
            tarvel2d::TweeningExtensions::FadeTo(*tail, 0.3f, 0.0f);
    }
    if (tail_)
        tarvel2d::TweeningExtensions::ScaleTo(*tail_, 0.3f, 0.0f);
}

void HeroTails::Respawn() {
    if (!tail_)
        return;
    // Leftover fade or scale tweens are cleared so they cannot undo the reset below.
    tail_->GetTweener().Clean();
    tail_->SetScale(1.0f);
    tail_->SetVisible(true);
    tail_->SetOpacityFloat(1.0f);
}

void HeroTails::HideRibbon() {
    if (tail_)
        tail_->SetVisible(false);
}

void HeroTails::FadeOutRibbon() {
    if (!tail_)
        return;
    // A weak pointer, so the hide does nothing if the ribbon is gone by the time the fade ends.
    tarvel2d::TweeningExtensions::FadeTo(*tail_, 0.1f, 0.0f).OnComplete([tail = std::weak_ptr(tail_)] {
        if (auto live = tail.lock())
            live->SetVisible(false);
    });
}

void HeroTails::UpdateBlackTails(float dt) {
    if (!blackTails_)
        return;
    // A copy: a tail's tweens may call back into the hero.
    const std::vector<std::shared_ptr<BlackTail>> tails = *blackTails_;
    for (const std::shared_ptr<BlackTail>& tail : tails)
        tail->UpdateNode(dt);
    // Starting at 1 keeps the newest trail always; older ones with one or no pairs are removed,
    // and i advances only past kept ones.
    for (std::size_t i = 1; i < blackTails_->size();) {
        const std::shared_ptr<BlackTail> tail = (*blackTails_)[i];
        if (tail->CreatePairs().size() <= 1) {
            if (tail->Parent() != nullptr)
                tail->RemoveFromParent();
            blackTails_->erase(blackTails_->begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void HeroTails::SteerRibbon(bool onGround, float angle, float speed, bool sleeping) {
    if (!tail_)
        return;
    tail_->OnGround = onGround;
    // The ribbon points opposite to the motion.
    tail_->TargetAngle = angle - tarvel2d::Maths::Pi;
    tail_->Speed = speed;
    tail_->SpeedFactor = sleeping ? 0.2f : 1.0f;
}

} // namespace lumbrix
