#pragma once

#include "engine/scene/SpriteBatchNode.h"
#include "engine/util/EventSender.h"
#include "engine/util/Rectangle.h"

namespace tarvel2d {

// Whether a touch is marked handled after the node's touch begin and after its touch end.
struct StopPropagationConfig {
    bool OnTouchBegin = false;
    bool OnTouchEnd = false;
};

// A batched node with a size, an anchor and cached bounds, which can take clicks and mouse-over.
class AnchorNode : public SpriteBatchNode {
public:
    explicit AnchorNode(std::shared_ptr<ITexture> texture = nullptr);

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
    Rectangle Bounds();
    void MarkBoundsStale() { boundsStale_ = true; }

    int ClickablePriority() const { return clickablePriority_; }
    void SetClickablePriority(int priority) { clickablePriority_ = priority; }
    tarvel2d::StopPropagationConfig& StopPropagation() { return stopPropagation_; }
    bool ReleaseOnTouchOut() const { return releaseOnTouchOut_; }
    void SetReleaseOnTouchOut(bool v) { releaseOnTouchOut_ = v; }
    bool Clickable() const { return clickable_; }
    // Virtual so that kinds that register for clicks or mouse-over re-evaluate their registration.
    virtual void SetClickable(bool v) { clickable_ = v; }
    bool ProcessMouseOver() const { return processMouseOver_; }
    virtual void SetProcessMouseOver(bool v) { processMouseOver_ = v; }
    bool IsMouseOver() const { return isMouseOver_; }

    void MouseOver();
    void MouseOut();
    EventSender<>& MouseOverEvent() { return mouseOverEvent_; }
    EventSender<>& MouseOutEvent() { return mouseOutEvent_; }

protected:
    virtual Rectangle CalculateBounds();
    // The root's axis; off stage the last drawn state's, else no mirroring.
    Vector2 Axis() const;

private:
    int clickablePriority_ = 0;
    tarvel2d::StopPropagationConfig stopPropagation_;
    EventSender<> mouseOverEvent_;
    EventSender<> mouseOutEvent_;
    bool releaseOnTouchOut_ = false;
    bool isMouseOver_ = false;
    bool clickable_ = false;
    bool processMouseOver_ = false;
    Vector2 anchor_{0.5f, 0.5f};
    bool boundsStale_ = true;
    Rectangle bounds_;
    Vector2 textureSize_;
};

} // namespace tarvel2d
