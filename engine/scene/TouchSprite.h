#pragma once

#include "engine/input/IClickableNode.h"
#include "engine/input/IMouseOverNode.h"
#include "engine/input/TouchArguments.h"
#include "engine/scene/Sprite.h"
#include "engine/util/EventSender.h"

namespace tarvel2d {

class SpriteClicksListener;

// A sprite that takes the touches on it through the game's sprite-clicks listener while it is
// clickable and on stage, and hears the cursor come and go while it processes mouse-over. The base
// of the game's buttons.
class TouchSprite : public Sprite, public IClickableNode, public IMouseOverNode {
public:
    // Clickable from the start.
    TouchSprite();
    explicit TouchSprite(std::shared_ptr<const ISpriteData> data);
    ~TouchSprite() override;

    void SetClickable(bool v);
    void SetProcessMouseOver(bool v);
    // Joins or leaves the clicks listener and the mouse-over nodes as the flags and the stage say.
    void RefreshClickableState();

    // Raises TouchBeginEvent and takes the touch.
    bool TouchBegin(Touch& touch) override;
    bool TouchMove(Touch& touch) final;
    // Raises TouchOutEvent; keeps the touch when ReleaseOnTouchOut is set.
    bool TouchOut(Touch& touch) override;
    void TouchEnd(Touch& touch) override;

    int ClickablePriority() const final { return AnchorNode::ClickablePriority(); }
    Rectangle Bounds() final { return AnchorNode::Bounds(); }
    Node& ClickNode() final { return *this; }
    void MouseOver() final { AnchorNode::MouseOver(); }
    void MouseOut() final { AnchorNode::MouseOut(); }
    Node& MouseOverTarget() final { return *this; }

    EventSender<TouchArguments>& TouchBeginEvent() { return touchBegin_; }
    EventSender<TouchArguments>& TouchMoveEvent() { return touchMove_; }
    EventSender<TouchArguments>& TouchOutEvent() { return touchOut_; }
    EventSender<TouchArguments>& TouchEndEvent() { return touchEnd_; }

    bool IsClickRegistered() const { return clicks_ != nullptr; }
    bool IsMouseOverRegistered() const { return mouseOverRegistered_; }

protected:
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;

private:
    SpriteClicksListener* clicks_ = nullptr;
    bool mouseOverRegistered_ = false;
    EventSender<TouchArguments> touchBegin_;
    EventSender<TouchArguments> touchMove_;
    EventSender<TouchArguments> touchOut_;
    EventSender<TouchArguments> touchEnd_;
};

} // namespace tarvel2d
