/*
 * Builds and drives an eye. Init creates the eye node, an alpha-masked parent for the pupil when
 * MaskEyeBall asks for one, and the default eye and pupil clips. SetDefaultView and SetEyeContent
 * swap the current clips: each first detaches the old ones with SuspendLayout, carries over their
 * positions, and reattaches through RefreshLayout. Setting the look distance or angle marks the
 * offset dirty, and Update recomputes it once, then steps the pupil toward it and zeroes any
 * pinned axis.
 */
#include "objects/eyes/EyeBase.h"

#include "content/ClipFactory.h"
#include "engine/animation/IAnimatedNode.h"
#include "engine/scene/AlphaMaskedNode.h"
#include "engine/scene/Sprite.h"
#include "engine/util/VectorUtil.h"

#include <algorithm>

namespace lumbrix {

EyeBase::EyeBase(LevelScene* game) : game_(game) {}

void EyeBase::Init() {
    eyeStepValue_ = 0.5f;
    lookOffset_ = {0.0f, 0.0f};
    // Starting dirty makes the first Update compute the look offset.
    dirty_ = true;
    eyeNode_ = std::make_shared<tarvel2d::Node>();
    // Without a mask, the pupil is added straight into eyeNode_.
    eyeBallParent_ = MaskEyeBall() ? std::make_shared<tarvel2d::AlphaMaskedNode>() : eyeNode_;
    // The default clips must exist before SetDefaultView, which makes them the current ones.
    CreateDefaultView();
    AddChild(eyeNode_, 0);
    SetDefaultView();
}

void EyeBase::CreateDefaultView() {
    defaultEye_ = ClipFactory::Create("common/McEye");
    defaultEyeBall_ = ClipFactory::Create("common/McEyeBall");
}

void EyeBase::SetLookDistance(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (value != lookDistance_) {
        lookDistance_ = value;
        dirty_ = true;
    }
}

void EyeBase::SetLookAngle(float value) {
    if (value != lookAngle_) {
        lookAngle_ = value;
        dirty_ = true;
    }
}

void EyeBase::SuspendLayout() {
    // Only attached clips are detached, so on a fresh eye with no clips this does nothing.
    if (eyeBallClip_ && eyeBallClip_->Parent() != nullptr)
        eyeBallClip_->RemoveFromParent();
    if (eyeClip_ && eyeClip_->Parent() != nullptr)
        eyeClip_->RemoveFromParent();
}

void EyeBase::SetAnimated(const std::shared_ptr<tarvel2d::Node>& node) {
    animatedNode_ = node;
    // A node that is not an IAnimatedNode clears both fields, so animatedNode_ and animatedClip_
    // are either both set or both null.
    animatedClip_ = dynamic_cast<tarvel2d::IAnimatedNode*>(node.get());
    if (animatedClip_ == nullptr)
        animatedNode_ = nullptr;
}

void EyeBase::SetDefaultView() {
    SuspendLayout();
    // The defaults take the positions of the clips they replace, so switching views keeps the eye
    // in place.
    if (eyeClip_)
        defaultEye_->SetPosition(eyeClip_->Position());
    if (eyeBallClip_)
        defaultEyeBall_->SetPosition(eyeBallClip_->Position());
    SetAnimated(nullptr);
    eyeClip_ = defaultEye_;
    eyeBallClip_ = defaultEyeBall_;
    pinX_ = false;
    pinY_ = false;
    RefreshLayout();
}

void EyeBase::SetEyeContent(const EyeAnimation& animation) {
    SuspendLayout();
    pinX_ = animation.PinEyeBallX;
    pinY_ = animation.PinEyeBallY;
    SetAnimated(nullptr);
    // A given eye clip becomes the animated one; the pupil clip is animated only when no eye clip
    // is given.
    if (animation.EyeClip) {
        std::shared_ptr<tarvel2d::Node> clip = ClipFactory::Create(ProcessName(*animation.EyeClip));
        if (eyeClip_)
            clip->SetPosition(eyeClip_->Position());
        eyeClip_ = clip;
        SetAnimated(clip);
    }
    if (animation.EyeBallClip) {
        std::shared_ptr<tarvel2d::Node> clip = ClipFactory::Create(ProcessName(*animation.EyeBallClip));
        if (eyeBallClip_)
            clip->SetPosition(eyeBallClip_->Position());
        eyeBallClip_ = clip;
        if (!animation.EyeClip)
            SetAnimated(clip);
    }
    RefreshLayout();
}

void EyeBase::RefreshLayout() {
    // Both current clips must be set, which SetDefaultView does during Init.
    if (eyeClip_->Parent() == nullptr)
        eyeNode_->AddChild(eyeClip_, 0);
    // An already attached pupil ends the method here, skipping the mask update below.
    if (eyeBallClip_->Parent() != nullptr)
        return;
    if (auto mask = std::dynamic_pointer_cast<tarvel2d::AlphaMaskedNode>(eyeBallParent_)) {
        // Only a sprite can shape the mask; a clip class keeps the previous shape.
        if (auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(eyeClip_))
            mask->SetMaskSprite(sprite);
        // The mask is detached and re-added at z 0 each time the pupil is reattached.
        if (mask->Parent() != nullptr)
            mask->RemoveFromParent();
        eyeNode_->AddChild(mask, 0);
    }
    eyeBallParent_->AddChild(eyeBallClip_, 0);
}

void EyeBase::Update(float dt) {
    if (dirty_) {
        // The offset's length is ViewRadius times lookDistance_, at lookAngle_: a radius of 10 and
        // a distance of 0.5 give a length of 5.
        lookOffset_ = tarvel2d::VectorUtil::ToVector(ViewRadius() * lookDistance_, lookAngle_);
        dirty_ = false;
    }
    tarvel2d::Vector2 position =
        tarvel2d::VectorUtil::StepTo(defaultEyeBall_->Position(), lookOffset_, EyeStep());
    // Pinned axes are zeroed after the step, so an animation can hold the pupil centred on one
    // axis.
    if (pinX_)
        position.X = 0.0f;
    if (pinY_)
        position.Y = 0.0f;
    eyeBallClip_->SetPosition(position);
}

} // namespace lumbrix
