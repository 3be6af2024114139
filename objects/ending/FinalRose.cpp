/*
 * Assembles a rose from several animated parts and plays them together from one AnimationPlayer.
 * On each update every part is set to its own last frame minus the player's frame, so frame 0
 * shows each part at its end and rising frames run them backwards. The inner head and its light
 * are reached by member name, and the light fades in over the first 30 frames. The player's end
 * event is raised again to endListeners_.
 */
#include "objects/ending/FinalRose.h"

#include "engine/Tarvel2DGame.h"
#include "engine/animation/AnimationNode.h"
#include "engine/animation/AnimationUtil.h"
#include "engine/animation/MovieClip.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "objects/ending/RoseClips.h"

#include <algorithm>

namespace lumbrix {

FinalRose::FinalRose() {
    player_ =
        std::make_unique<tarvel2d::AnimationPlayer>(*this, false, tarvel2d::AnimationUtil::GameFrameRate());
    // The lambda captures this; the player is owned by this rose through player_.
    player_->EndEvent().AddListener([this] { endListeners_.Raise(*this); });

    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    // Throws before any data is loaded, so nothing is half built.
    if (game == nullptr)
        throw tarvel2d::InvalidOperationException("The rose is loaded through the game, which is not running.");
    auto stem = std::make_shared<tarvel2d::MovieClip>(game->LoadMovieClipData("level1/McStebloAnimation"));
    AddChildPart(stem);
    AddChildPart(RoseClips::Make("McLystok2"));
    headDown_ = RoseClips::Make("McRoseHeadDown");
    AddChildPart(headDown_);
    // The inner head is driven too, though its parent already holds it.
    innerHead_ = std::dynamic_pointer_cast<tarvel2d::AnimationNode>(RoseClips::Member(*headDown_, "content"));
    if (innerHead_) {
        AddPart(*innerHead_);
        light_ = RoseClips::Member(*innerHead_, "light");
    }
    std::shared_ptr<tarvel2d::AnimationNode> leafMain = RoseClips::Make("McLystokMain");
    leafMain->Player().SetMaxFrame(79.0f);
    // The tear is taken off the leaf, and held_ keeps a reference to it.
    if (std::shared_ptr<tarvel2d::Node> tear = RoseClips::Member(*leafMain, "tear"); tear && tear->Parent()) {
        held_.push_back(tear);
        tear->RemoveFromParent();
    }
    AddChildPart(leafMain);
    player_->SetMinFrame(0.1f);
}

void FinalRose::AddChildPart(const std::shared_ptr<tarvel2d::Node>& part) {
    AddChild(part, 0);
    if (auto* animated = dynamic_cast<tarvel2d::IAnimatedNode*>(part.get()))
        AddPart(*animated);
}

void FinalRose::AddPart(tarvel2d::IAnimatedNode& part) {
    part.GotoAndStop(part.MaxFrame());
    part.SetRepeat(false);
    // parts_ stores raw pointers. Each part stays owned as a child of this node or of headDown_,
    // and innerHead_ also holds its own.
    parts_.push_back(&part);
}

void FinalRose::Update(float dt) {
    // IgnoreAnimations runs once, on the first update.
    if (!lightIgnored_) {
        lightIgnored_ = true;
        if (innerHead_)
            innerHead_->IgnoreAnimations("light");
    }
    player_->Update(dt);
    const float frame = player_->CurrentFrame();
    for (tarvel2d::IAnimatedNode* part : parts_)
        part->GotoAndStop(part->MaxFrame() - frame);
    if (light_)
        light_->SetOpacityFloat(std::min(frame / 30.0f, 1.0f));
}

void FinalRose::GotoAndPlay(float frame) {
    player_->SetStoped(false);
    player_->SetCurrentFrame(frame);
}

void FinalRose::GotoAndStop(float frame) {
    player_->SetStoped(true);
    player_->SetCurrentFrame(frame);
}

} // namespace lumbrix
