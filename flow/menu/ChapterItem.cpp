/*
 * Implements the planet's two-phase build, its depth-driven fading and its click handling. Make
 * constructs the object, then calls Construct, which runs the virtual CreateSprites so that
 * subclass overrides take effect, adds the blur, places the planet on a seven-slot circle and
 * creates the click listener. SetDepth and SetOpacityFloat both recompute opacities through
 * RefreshDepth. Update steps the registered updatables with a time step that shrinks to zero as
 * the depth falls to 0.75.
 */
#include "flow/menu/ChapterItem.h"

#include "engine/Tarvel2DGame.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Maths.h"
#include "flow/menu/RadiusClickListener.h"
#include "world/capabilities/IDepthDependent.h"

#include <algorithm>

namespace lumbrix {

ChapterItem::ChapterItem(int chapter, MainMenu* menu) : menu_(menu), chapter_(chapter) {
    content_ = std::make_shared<tarvel2d::Node>();
    AddChild(content_, 0);
}

ChapterItem::~ChapterItem() = default;

// Must run after the object is owned by a shared_ptr, because the click listener uses
// weak_from_this; Make guarantees this order.
void ChapterItem::Construct() {
    CreateSprites();
    if (blur_)
        AddChild(blur_, 0);
    if (background_)
        parts_.push_back(background_);
    // Seven equal slots: chapter 2 sits at 4π/7, about 1.795 radians.
    angle_ = static_cast<float>(chapter_) * tarvel2d::Maths::Pi * 2.0f / 7.0f;
    CreateClickListener();
    constructed_ = true;
}

// The blur is not added here; Construct adds it after CreateSprites.
void ChapterItem::CreateSprites() {
    tarvel2d::Tarvel2DGame& game = *tarvel2d::Tarvel2DGame::Instance();
    background_ = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData("planets/McPlanet1Background"));
    blur_ = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData("planets/McChapter1Blur"));
    AddChild(background_, 0);
}

void ChapterItem::CreateClickListener() {
    clickListener_ = std::make_unique<RadiusClickListener>(0);
    clickListener_->Target = weak_from_this();
    clickListener_->Radius = 90.0f;
    clickListener_->MoveThreshold = 40.0f;
    clickListener_->CheckMove = true;
    // A weak capture keeps the listener's handler from holding the planet alive.
    std::weak_ptr<tarvel2d::Node> weak = weak_from_this();
    clickHandler_ = tarvel2d::Callback<tarvel2d::Touch*>([weak](tarvel2d::Touch*) {
        if (std::shared_ptr<tarvel2d::Node> self = weak.lock())
            static_cast<ChapterItem&>(*self).OnClick();
    });
    clickListener_->ClickEvent().AddListener(clickHandler_);
}

void ChapterItem::RemoveListeners() {
    if (!clickListener_)
        return;
    // Disabled before removal so that no click reaches the planet while it is being detached.
    clickListener_->Enabled = false;
    clickListener_->ClickEvent().RemoveListener(clickHandler_);
    clickListener_->Remove();
}

void ChapterItem::OnClick() {
    // Clicks count only when the planet is essentially centred and a select handler is set.
    if (depth_ > 0.99f && selectEvent_)
        selectEvent_(chapter_);
}

void ChapterItem::SetDepth(float value) {
    // Repeated values skip the refresh. Because depth starts at -1, the first layout refreshes
    // unless it also yields -1.
    if (value == depth_)
        return;
    depth_ = value;
    RefreshDepth();
}

void ChapterItem::SetOpacityFloat(float v) {
    Node::SetOpacityFloat(v);
    RefreshDepth();
}

void ChapterItem::RefreshDepth() {
    const float o = static_cast<float>(static_cast<int>(OpacityFloat() * 255.0f));
    // The faded alpha rises from 0 at depth 0.7 to the planet's own alpha at depth 1. At full
    // opacity and depth 0.85, a = 0.15 * 255 / 0.3 = 127.5, truncated to 127.
    const float a = std::clamp((depth_ - 0.7f) * o / 0.3f, 0.0f, 255.0f);
    for (const auto& node : depthFaded_) {
        node->SetOpacityFloat(static_cast<float>(static_cast<int>(a)) / 255.0f);
        node->SetVisible(a > 0.0f);
    }
    // The blur is full below depth 0.8 and fades out by depth 1. At depth 0.85, b = 0.15 / 0.2 *
    // 255 = 191.25, giving 191.
    const float b = std::clamp((1.0f - depth_) / 0.2f * o, 0.0f, 255.0f);
    if (blur_) {
        blur_->SetOpacityFloat(static_cast<float>(static_cast<int>(b)) / 255.0f);
        blur_->SetVisible(b > 0.0f);
    }
    if (background_)
        background_->SetOpacityFloat(
            static_cast<float>(static_cast<int>(std::clamp(3.0f * a, 0.0f, 255.0f))) / 255.0f);
    if (content_)
        content_->SetVisible(a > 0.0f);
    for (const auto& dependent : depthDependents_)
        dependent->SetDepth(depth_);
}

void ChapterItem::AddUpdating(const std::shared_ptr<tarvel2d::IUpdatable>& u) {
    updatables_.push_back(u);
    // Nodes stop being updated by the tree so that only the planet steps them, and they are not
    // stepped twice.
    if (auto* node = dynamic_cast<tarvel2d::Node*>(u.get()))
        node->SetIsUpdating(false);
}

void ChapterItem::Update(float dt) {
    if (depth_ <= 0.75f)
        return;
    // At depth 1 the step is the full dt; at depth 0.875 it is half of dt.
    const float step = std::max(0.0f, (depth_ - 0.75f) * 4.0f * dt);
    for (const auto& u : updatables_)
        u->Update(step);
}

} // namespace lumbrix
