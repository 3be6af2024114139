#pragma once

#include "engine/input/IClickableNode.h"
#include "engine/input/IMouseOverNode.h"
#include "engine/input/TouchArguments.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/util/EventSender.h"
#include "engine/util/Rectangle.h"

namespace tarvel2d {

// Whether a touch is marked handled after the node's touch begin and after its touch end.
struct StopPropagationConfig {
    bool OnTouchBegin = false;
    bool OnTouchEnd = false;
};

// A batched node with a size, an anchor and cached bounds, which can take clicks and mouse-over:
// while it is on stage, a clickable node is offered the touches on it by the game's sprite-clicks
// listener, and a node that processes mouse-over hears the cursor come and go.
class AnchorNode : public SpriteBatchNode, public IClickableNode, public IMouseOverNode {
public:
    explicit AnchorNode(std::shared_ptr<ITexture> texture = nullptr);
    // Leaves the clicks listener (holders of live touches included) and the mouse-over nodes.
    ~AnchorNode() override;

    virtual Vector2 TextureSize() const { return textureSize_; }
    virtual void SetTextureSize(Vector2 size);
    // TextureSize x TextureScale.
    virtual Vector2 Size() const { return TextureSize() * TextureScale(); }
    // The point of the node's rectangle, as fractions of its size, that sits at its position.
    virtual Vector2 Anchor() const { return anchor_; }
    virtual void SetAnchor(Vector2 anchor);
    void SetAnchorX(float x) { SetAnchor({x, Anchor().Y}); }
    void SetAnchorY(float y) { SetAnchor({Anchor().X, y}); }

    // The node's rectangle in its own coordinates, mirrored by the root's axis; cached.
    Rectangle Bounds() final;
    void MarkBoundsStale() { boundsStale_ = true; }

    int ClickablePriority() const final { return clickablePriority_; }
    void SetClickablePriority(int priority) { clickablePriority_ = priority; }
    tarvel2d::StopPropagationConfig& StopPropagation() { return stopPropagation_; }
    bool ReleaseOnTouchOut() const { return releaseOnTouchOut_; }
    void SetReleaseOnTouchOut(bool v) { releaseOnTouchOut_ = v; }
    bool Clickable() const { return clickable_; }
    void SetClickable(bool v);
    bool ProcessMouseOver() const { return processMouseOver_; }
    void SetProcessMouseOver(bool v);
    bool IsMouseOver() const { return isMouseOver_; }

    // Joins or leaves the clicks listener and the mouse-over nodes as the flags and the stage say.
    void RefreshClickableState();
    bool IsClickRegistered() const { return clickRegistered_; }
    bool IsMouseOverRegistered() const { return mouseOverRegistered_; }

    // Raises TouchBeginEvent, marks the touch handled when asked to, and takes the touch.
    bool TouchBegin(Touch& touch) override;
    bool TouchMove(Touch& touch) final;
    // Raises TouchOutEvent; keeps the touch when ReleaseOnTouchOut is set.
    bool TouchOut(Touch& touch) override;
    void TouchEnd(Touch& touch) override;
    Node& ClickNode() final { return *this; }

    void MouseOver() final;
    void MouseOut() final;
    Node& MouseOverTarget() final { return *this; }

    EventSender<TouchArguments>& TouchBeginEvent() { return touchBegin_; }
    EventSender<TouchArguments>& TouchMoveEvent() { return touchMove_; }
    EventSender<TouchArguments>& TouchOutEvent() { return touchOut_; }
    EventSender<TouchArguments>& TouchEndEvent() { return touchEnd_; }
    EventSender<>& MouseOverEvent() { return mouseOverEvent_; }
    EventSender<>& MouseOutEvent() { return mouseOutEvent_; }

protected:
    void OnAddedToStage() override;
    void OnRemovedFromStage() override;
    virtual Rectangle CalculateBounds();
    // The root's axis; off stage the last drawn state's, else no mirroring.
    Vector2 Axis() const;
    // Withdraws the mouse-over registration and makes it again, so that the cursor is tested
    // afresh against a new size (labels after their layout).
    void RenewMouseOverRegistration();

private:
    int clickablePriority_ = 0;
    tarvel2d::StopPropagationConfig stopPropagation_;
    EventSender<TouchArguments> touchBegin_;
    EventSender<TouchArguments> touchEnd_;
    EventSender<TouchArguments> touchOut_;
    EventSender<TouchArguments> touchMove_;
    EventSender<> mouseOverEvent_;
    EventSender<> mouseOutEvent_;
    bool releaseOnTouchOut_ = false;
    bool clickRegistered_ = false;
    bool mouseOverRegistered_ = false;
    // Once registered, the node may hold touches even after it leaves; it is forgotten on its way out.
    bool everClickRegistered_ = false;
    bool isMouseOver_ = false;
    bool clickable_ = false;
    bool processMouseOver_ = false;
    Vector2 anchor_{0.5f, 0.5f};
    bool boundsStale_ = true;
    Rectangle bounds_;
    Vector2 textureSize_;
};

} // namespace tarvel2d
