#pragma once

#include "engine/scene/NodeChildren.h"
#include "engine/scene/VisualState.h"
#include "engine/tween/Tweener.h"
#include "engine/util/Color.h"
#include "engine/util/DisposableBase.h"
#include "engine/util/DoubleSourceDictionary.h"
#include "engine/util/EventSender.h"
#include "engine/util/IUpdatable.h"
#include "engine/util/Matrix4x4.h"
#include "engine/util/Vector2.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvel2d {

class IDrawer;
class RootNode;

using NodeSettings = std::unordered_map<std::string, std::string>;
using NodeConfig = DoubleSourceDictionary<std::string, std::string>;

// A display-tree node. Nodes are shared-owned (make them with std::make_shared); a parent owns its
// children, a child points back at its parent without owning it.
class Node : public DisposableBase, public IUpdatable, public std::enable_shared_from_this<Node> {
public:
    using DisposableBase::Dispose;
    Node();
    ~Node() override;

    virtual std::string ToString() const;

    // Tree.
    void AddChild(const std::shared_ptr<Node>& child, int layer = 0);
    void ChangeChildLayer(const std::shared_ptr<Node>& child, int layer);
    virtual void RemoveChild(const std::shared_ptr<Node>& child);
    virtual void RemoveFromParent();
    void RemoveAllChildren();
    const NodeChildren& Children() const { return children_; }
    Node* Parent() const { return parent_; }
    RootNode* Root() const { return root_; }
    IDrawer* Drawer() const { return drawer_; }
    int Layer() const { return layer_; }

    // Frame.
    void UpdateNode(float seconds);
    void Update(float seconds) override {}
    // Runs on the main thread during the node's update, one action per frame; callable from any thread.
    void CallLater(std::function<void(Node&)> action);
    virtual void Draw(tarvel2d::VisualState& state) {}
    virtual void DrawWithChildren();
    virtual void RefreshTransformations(const tarvel2d::VisualState& parentState);
    void RefreshParentTransformations();
    // Logical screen coordinates to the node's own.
    virtual Vector2 GlobalToLocal(Vector2 point, bool refresh);

    tarvel2d::Tweener& GetTweener() { return tweener_; }
    // Whether a tween runs on this node or on any node below it.
    bool Tweening() const;
    // Absent until the node's first transform pass.
    tarvel2d::VisualState* GetVisualState() { return visualState_ ? &*visualState_ : nullptr; }
    const tarvel2d::VisualState* GetVisualState() const { return visualState_ ? &*visualState_ : nullptr; }
    const Matrix4x4& LocalMatrix() const { return localMatrix_; }
    bool IsChanged() const { return changed_; }
    void SetChanged() { changed_ = true; }

    const std::optional<std::string>& Name() const { return name_; }
    void SetName(std::optional<std::string> name) { name_ = std::move(name); }

    // Transform.
    Vector2 Position() const { return position_; }
    virtual void SetPosition(Vector2 v);
    float X() const { return position_.X; }
    float Y() const { return position_.Y; }
    void SetX(float x) { SetPosition({x, position_.Y}); }
    void SetY(float y) { SetPosition({position_.X, y}); }
    Vector2 ScaleVec() const { return scaleVec_; }
    virtual void SetScaleVec(Vector2 v);
    // InvalidOperationException when the two components differ.
    float Scale() const;
    void SetScale(float s) { SetScaleVec({s, s}); }
    float ScaleX() const { return scaleVec_.X; }
    float ScaleY() const { return scaleVec_.Y; }
    void SetScaleX(float x) { SetScaleVec({x, scaleVec_.Y}); }
    void SetScaleY(float y) { SetScaleVec({scaleVec_.X, y}); }
    float Rotation() const { return rotation_; }
    void SetRotation(float radians);

    // Appearance.
    virtual tarvel2d::Color GetColor() const { return color_; }
    // Reaches the visual state in the next transform pass.
    virtual void SetColor(tarvel2d::Color color) { color_ = color; }
    float OpacityFloat() const { return opacity_; }
    // Clamped to 0..1.
    virtual void SetOpacityFloat(float v);
    float ColorRatio() const { return colorRatio_; }
    void SetColorRatio(float v) { colorRatio_ = v; }
    bool IgnoreParentColor() const { return ignoreParentColor_; }
    void SetIgnoreParentColor(bool v) { ignoreParentColor_ = v; }
    bool IgnoreParentOpacity() const { return ignoreParentOpacity_; }
    void SetIgnoreParentOpacity(bool v) { ignoreParentOpacity_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    void SetVisibleAndUpdating(bool v);
    bool RootVisible() const;
    bool IsVisibleAndOnScreen() const { return visible_; }

    // Update gates.
    bool InteractionsEnabled() const { return interactionsEnabled_; }
    void SetInteractionsEnabled(bool v) { interactionsEnabled_ = v; }
    bool RootInteractionsEnabled() const;
    bool UpdateChildren() const { return updateChildren_; }
    void SetUpdateChildren(bool v) { updateChildren_ = v; }
    bool IsUpdating() const { return isUpdating_; }
    void SetIsUpdating(bool v) { isUpdating_ = v; }

    // Properties keyframe animation leaves alone.
    bool IgnoreAnimationVisible = false;
    bool IgnoreAnimationOpacity = false;
    bool IgnoreAnimationColor = false;
    bool IgnoreAnimationPosition = false;
    bool IgnoreAnimationRotation = false;
    bool IgnoreAnimationScale = false;

    // Settings: the instance settings laid over the main settings.
    const NodeConfig* Config() const { return config_ ? &*config_ : nullptr; }
    void SetMainConfig(std::shared_ptr<const NodeSettings> settings);
    virtual void SetInstanceConfig(std::shared_ptr<const NodeSettings> settings);

    EventSender<>& AddedToStageEvent() { return addedToStage_; }

protected:
    void Dispose(bool disposing) override;
    virtual void OnAddedToStage() {}
    virtual void OnRemovedFromStage() {}
    void SetRootAndDrawer(RootNode* root, IDrawer* drawer);
    // Rebuilds the local matrix when position, scale or rotation changed.
    void RebuildLocalMatrix();
    bool IsMatrixDirty() const { return matrixDirty_; }
    std::optional<tarvel2d::VisualState>& VisualStateSlot() { return visualState_; }

private:
    friend class RootNode;
    void DrawChild(Node& child);
    void SetRootOnly(RootNode* root);
    // Leaves the dying root's stage without stage hooks (only when the root is destroyed first).
    void ForgetRoot();
    std::vector<std::shared_ptr<Node>> ChildrenSnapshot() const;

    tarvel2d::Tweener tweener_;
    std::mutex callLaterLock_;
    std::deque<std::function<void(Node&)>> callLater_;
    std::atomic<int> callLaterCount_{0};
    IDrawer* drawer_ = nullptr;
    std::optional<std::string> name_;
    std::optional<tarvel2d::VisualState> visualState_;
    NodeChildren children_;
    std::vector<std::shared_ptr<Node>> updateList_;
    Node* parent_ = nullptr;
    RootNode* root_ = nullptr;
    std::optional<NodeConfig> config_;
    std::shared_ptr<const NodeSettings> mainSettings_;
    std::shared_ptr<const NodeSettings> instanceSettings_;
    // Set when settings were reduced to the instance settings alone.
    bool plainConfig_ = false;
    EventSender<> addedToStage_;
    float opacity_ = 1.0f;
    float rotation_ = 0.0f;
    int layer_ = 0;
    bool interactionsEnabled_ = true;
    bool updateChildren_ = true;
    bool isUpdating_ = true;
    bool matrixDirty_ = false;
    bool changed_ = true;
    bool visible_ = true;
    Matrix4x4 localMatrix_;
    Vector2 position_;
    Vector2 scaleVec_{1.0f, 1.0f};
    tarvel2d::Color color_ = tarvel2d::Color::White();
    bool ignoreParentColor_ = false;
    bool ignoreParentOpacity_ = false;
    float colorRatio_ = 0.0f;
};

} // namespace tarvel2d
