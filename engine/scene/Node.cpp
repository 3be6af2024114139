/*
 * Implements the scene-graph node: a tree of shared children with a raw pointer back to the
 * parent, a root and a drawer handed down to a whole subtree, per-frame updates, and a local
 * matrix built on demand and combined into a cached visual state that drawing reads. The stage
 * hooks fire from SetRootOnly when the root goes from none to some or back, and AddChild and
 * RemoveChild reach it through SetRootAndDrawer. Walks that call into overridable code (dispose,
 * stage hooks, updates) run over copies of the children, so those calls may change the tree.
 * Config is built from main and instance settings, with a plain mode that keeps only the instance
 * settings.
 */
#include "engine/scene/Node.h"

#include "engine/scene/IDrawer.h"
#include "engine/scene/ISceneServices.h"
#include "engine/scene/RootNode.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "engine/util/TypeName.h"

#include <typeinfo>

namespace tarvel2d {

Node::Node() : tweener_(this) {}

Node::~Node() {
    DisposeOnDestruction();
    // A child that outlives this node (a dispatch still holds it) must not point back at it. Only
    // a dying root still has children on stage; they leave it without their stage hooks, which
    // could reach into a game that is being torn down.
    for (const auto& child : children_) {
        // A use count above 1 means something besides this collection still holds the child, so
        // the child may outlive this node.
        if (child.use_count() > 1 && child->parent_ == this) {
            child->parent_ = nullptr;
            child->ForgetRoot();
        }
    }
}

void Node::ForgetRoot() {
    // A node without a root is left alone together with its subtree.
    if (root_ == nullptr) {
        return;
    }
    root_ = nullptr;
    drawer_ = nullptr;
    for (const auto& child : children_) {
        child->ForgetRoot();
    }
}

std::vector<std::shared_ptr<Node>> Node::ChildrenSnapshot() const {
    return {children_.begin(), children_.end()};
}

bool Node::Tweening() const {
    if (tweener_.Count() > 0)
        return true;
    for (const std::shared_ptr<Node>& child : children_)
        if (child->Tweening())
            return true;
    return false;
}

std::string Node::ToString() const {
    // An unnamed node prints an empty name.
    return "Node type:" + TypeName(typeid(*this)) + " name:" + name_.value_or("");
}

void Node::Dispose(bool disposing) {
    // Tweens are dropped on both paths; children are disposed only when disposing is true.
    tweener_.Dispose();
    if (!disposing) {
        return;
    }
    // A snapshot: disposing a child may take it, or a sibling, out of this node.
    if (children_.Count() == 0) {
        return;
    }
    for (const auto& child : ChildrenSnapshot()) {
        child->Dispose();
    }
}

// Tree

void Node::AddChild(const std::shared_ptr<Node>& child, int layer) {
    if (!child) {
        throw ArgumentNullException("child");
    }
    if (child.get() == this) {
        throw InvalidOperationException("Cannot add node to itself");
    }
    // A node that already has a parent must be removed from it before it can be added elsewhere.
    if (child->parent_ != nullptr) {
        throw InvalidOperationException("node already added to display list node:" + child->ToString() +
                                        " current parent:" + child->parent_->ToString() +
                                        " new parent: " + ToString());
    }
    // Held for the call: a stage hook may drop the caller's reference.
    std::shared_ptr<Node> held = child;
    // The layer and parent are set before SetRootAndDrawer, so the stage hooks fired there already
    // see the child's parent. The child is not yet in Children() while those hooks run.
    held->layer_ = layer;
    held->parent_ = this;
    // changed_ forces a full transform refresh on the next pass, since the child now sits under a
    // different matrix.
    held->changed_ = true;
    held->SetRootAndDrawer(root_, drawer_);
    children_.Add(held);
}

void Node::ChangeChildLayer(const std::shared_ptr<Node>& node, int layer) {
    // A copy: the argument may be the very slot of Children() that is removed below.
    std::shared_ptr<Node> child = node;
    // If the layer is the same, the collection is left untouched.
    if (child->layer_ == layer) {
        return;
    }
    child->layer_ = layer;
    if (!children_.Remove(child.get())) {
        throw InvalidOperationException("There is no such child in collection");
    }
    // The child is added back with its new layer_.
    children_.Add(child);
}

void Node::RemoveChild(const std::shared_ptr<Node>& node) {
    // A copy: the collection may own the last reference, and the argument may be its slot.
    std::shared_ptr<Node> child = node;
    // The child is detached and taken off stage before it leaves the collection, so
    // OnRemovedFromStage runs while it is still in Children().
    child->parent_ = nullptr;
    child->changed_ = true;
    child->SetRootAndDrawer(nullptr, nullptr);
    if (!children_.Remove(child.get())) {
        throw InvalidOperationException("There is no such child in collection");
    }
}

void Node::RemoveFromParent() {
    if (parent_ != nullptr) {
        // A node inside a parent is held by that parent's shared_ptr, which shared_from_this
        // needs.
        parent_->RemoveChild(shared_from_this());
    }
}

void Node::RemoveAllChildren() {
    while (children_.Count() > 0) {
        // The loop removes the last child first and runs until the collection is empty, so
        // children that a stage hook adds on the way out are removed too.
        RemoveChild(children_[children_.Count() - 1]);
    }
}

void Node::SetRootAndDrawer(RootNode* root, IDrawer* drawer) {
    // drawer_ is set before SetRootOnly, so a stage hook already sees the new drawer.
    drawer_ = drawer;
    SetRootOnly(root);
    if (children_.Count() == 0) {
        return;
    }
    // A snapshot: stage hooks may add or remove children. A child that left this node meanwhile
    // is not handed the root; one added meanwhile got it from AddChild.
    for (const auto& child : ChildrenSnapshot()) {
        if (child->parent_ == this) {
            child->SetRootAndDrawer(root_, drawer_);
        }
    }
}

void Node::SetRootOnly(RootNode* root) {
    // Passing the same root fires no hook. A direct switch from one root to another also fires
    // neither hook, because only a move from none or to none does.
    if (root_ == root) {
        return;
    }
    RootNode* previous = root_;
    root_ = root;
    if (previous == nullptr) {
        OnAddedToStage();
        // addedToStage_ fires after the override has run; removal from the stage raises no event
        // in this method.
        addedToStage_.SendEvent();
    } else if (root == nullptr) {
        OnRemovedFromStage();
    }
}

// Frame

void Node::CallLater(std::function<void(Node&)> action) {
    // CallLater may be called from other threads. The lock guards the queue, and the counter lets
    // UpdateNode skip the lock when the queue is empty.
    std::lock_guard lock(callLaterLock_);
    callLater_.push_back(std::move(action));
    callLaterCount_.fetch_add(1, std::memory_order_release);
}

void Node::UpdateNode(float seconds) {
    if (ISceneServices* game = ISceneServices::Current()) {
        game->CountUpdatedNode();
    }
    tweener_.Update(seconds);
    // One queued action runs per update, oldest first, so three queued actions take three frames.
    if (callLaterCount_.load(std::memory_order_acquire) > 0) {
        std::function<void(Node&)> action;
        {
            std::lock_guard lock(callLaterLock_);
            action = std::move(callLater_.front());
            callLater_.pop_front();
            callLaterCount_.fetch_sub(1, std::memory_order_release);
        }
        // The action runs outside the lock, so it can queue more work without blocking on the same
        // mutex.
        action(*this);
    }
    Update(seconds);
    // With updateChildren_ false the walk stops here; a child whose isUpdating_ is false is
    // skipped together with its subtree.
    if (!updateChildren_) {
        return;
    }
    // A snapshot: children added or removed by an update do not change this frame's walk.
    std::vector<std::shared_ptr<Node>> list;
    // Takes this node's spare buffer so its capacity is reused.
    list.swap(updateList_);
    list.assign(children_.begin(), children_.end());
    for (const auto& child : list) {
        if (child->isUpdating_) {
            child->UpdateNode(seconds);
        }
    }
    list.clear();
    // Kept for the next frame unless an update of a child made one meanwhile.
    if (updateList_.capacity() < list.capacity()) {
        updateList_.swap(list);
    }
}

// Transform

void Node::SetPosition(Vector2 v) {
    // Only a real change marks the matrix dirty, so setting the same value again costs nothing on
    // the next pass.
    if (v != position_) {
        position_ = v;
        matrixDirty_ = true;
    }
}

void Node::SetScaleVec(Vector2 v) {
    if (v != scaleVec_) {
        scaleVec_ = v;
        matrixDirty_ = true;
    }
}

float Node::Scale() const {
    if (scaleVec_.X != scaleVec_.Y) {
        // Scale only has a value for uniform scaling; a scale of (2,3) throws.
        throw InvalidOperationException("ScaleVec.X differs from ScaleVec.Y");
    }
    return scaleVec_.X;
}

void Node::SetRotation(float radians) {
    if (radians != rotation_) {
        rotation_ = radians;
        matrixDirty_ = true;
    }
}

void Node::SetOpacityFloat(float v) {
    // The value is clamped: 1.5 is stored as 1 and -0.2 as 0.
    opacity_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void Node::SetVisible(bool v) {
    if (v != visible_) {
        visible_ = v;
        changed_ = true;
    }
}

void Node::SetVisibleAndUpdating(bool v) {
    // Updating and visibility are switched together; only the visibility change marks the node as
    // changed.
    isUpdating_ = v;
    updateChildren_ = v;
    SetVisible(v);
}

bool Node::RootVisible() const {
    if (root_ == nullptr) {
        return false;
    }
    const Node* node = this;
    // The walk checks each node's visibility up to and including the root. A chain that ends
    // without reaching root_ gives false.
    while (node != nullptr) {
        if (!node->visible_) {
            return false;
        }
        if (node == root_) {
            return true;
        }
        node = node->parent_;
    }
    return false;
}

bool Node::RootInteractionsEnabled() const {
    if (root_ == nullptr) {
        return false;
    }
    // Unlike RootVisible, this walk goes past the root to the top of the tree.
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        if (!node->visible_ || !node->interactionsEnabled_) {
            return false;
        }
    }
    return true;
}

void Node::RebuildLocalMatrix() {
    if (!matrixDirty_) {
        return;
    }
    // With row vectors the steps run scale, then rotate, then translate. For scale 2, rotation
    // pi/2 and position (10,0), the point (1,0) becomes (2,0), then (0,2), then (10,2).
    localMatrix_ = Matrix4x4::CreateScale(scaleVec_.X, scaleVec_.Y, 1.0f) *
                   Matrix4x4::CreateRotationZ(rotation_) *
                   Matrix4x4::CreateTranslation(position_.X, position_.Y, 0.0f);
    matrixDirty_ = false;
    changed_ = true;
}

void Node::RefreshTransformations(const tarvel2d::VisualState& parentState) {
    RebuildLocalMatrix();
    // When nothing changed, opacity and colour are still refreshed from the parent, but the global
    // matrix is reused.
    if (!parentState.Changed && !changed_ && visualState_) {
        visualState_->RefreshValues(parentState, opacity_, color_, colorRatio_, ignoreParentOpacity_,
                                    ignoreParentColor_);
        return;
    }
    if (!visualState_) {
        visualState_.emplace(tarvel2d::VisualState::FromParent(parentState));
    }
    visualState_->GlobalMatrix = localMatrix_ * parentState.GlobalMatrix;
    visualState_->RefreshValues(parentState, opacity_, color_, colorRatio_, ignoreParentOpacity_,
                                ignoreParentColor_);
    // Changed stays set until DrawChild clears it, after this node and its subtree have drawn.
    visualState_->Changed = true;
    changed_ = false;
}

void Node::RefreshParentTransformations() {
    if (root_ == nullptr) {
        throw InvalidOperationException("Node is not on display list");
    }
    std::vector<Node*> path;
    // Collects the chain from this node up to, but not including, the root. The loop below then
    // refreshes it top-down, so each node gets its parent's fresh state.
    for (Node* node = this; node != nullptr && node != root_; node = node->parent_) {
        path.push_back(node);
    }
    Node* rootNode = root_;
    rootNode->RefreshTransformations(root_->BaseState());
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        Node* node = *it;
        node->RefreshTransformations(*node->parent_->GetVisualState());
    }
}

Vector2 Node::GlobalToLocal(Vector2 point, bool refresh) {
    if (root_ == nullptr) {
        throw InvalidOperationException("Node is not on display list");
    }
    if (refresh) {
        RefreshParentTransformations();
    }
    Matrix4x4 inverse;
    // Without a visual state the identity is used, so the point comes back unchanged.
    Matrix4x4::Invert(visualState_ ? visualState_->GlobalMatrix : Matrix4x4::Identity(), inverse);
    return Matrix4x4::Transform(point, inverse);
}

// Drawing

void Node::DrawChild(Node& child) {
    // Hidden children, fully transparent ones and children never refreshed are skipped together
    // with their subtrees.
    if (!child.visible_ || child.opacity_ <= 0.0f || !child.visualState_) {
        return;
    }
    child.DrawWithChildren();
    child.visualState_->Changed = false;
}

void Node::DrawWithChildren() {
    const int count = children_.Count();
    int i = 0;
    // Children with negative layers at the front of the collection are drawn before this node, and
    // the rest after it.
    for (; i < count && children_[i]->layer_ < 0; ++i) {
        DrawChild(*children_[i]);
    }
    if (visualState_) {
        Draw(*visualState_);
    }
    if (drawer_ != nullptr) {
        drawer_->IncreaseNodesDrawnCount();
    }
    for (; i < count; ++i) {
        DrawChild(*children_[i]);
    }
}

// Settings

void Node::SetMainConfig(std::shared_ptr<const NodeSettings> settings) {
    // On the first call, main settings make a config from them alone; a null here changes nothing.
    if (!config_) {
        if (settings) {
            mainSettings_ = std::move(settings);
            instanceSettings_.reset();
            config_.emplace(mainSettings_);
        }
        return;
    }
    // Once in plain mode, the config can no longer be rebuilt.
    if (plainConfig_) {
        throw InvalidOperationException("Config reset not allowed");
    }
    if (settings) {
        mainSettings_ = std::move(settings);
        config_.emplace(mainSettings_, instanceSettings_);
        return;
    }
    // Only the instance settings remain, as a plain dictionary.
    mainSettings_.reset();
    if (instanceSettings_) {
        plainConfig_ = true;
        config_.emplace(instanceSettings_);
    } else {
        config_.reset();
    }
}

void Node::SetInstanceConfig(std::shared_ptr<const NodeSettings> settings) {
    if (!settings) {
        return;
    }
    if (plainConfig_) {
        // Instance settings cannot join a plain config.
        throw std::bad_cast();
    }
    if (!config_) {
        // Empty main settings are created so the config always has both layers.
        mainSettings_ = std::make_shared<const NodeSettings>();
    }
    instanceSettings_ = std::move(settings);
    config_.emplace(mainSettings_, instanceSettings_);
    std::string test;
    // A "test" value must parse as a Boolean; otherwise FormatException is thrown, with the new
    // settings already in place.
    if (config_->TryGetValue("test", test)) {
        bool ignored = false;
        if (!Invariant::TryParseBool(test, ignored)) {
            throw FormatException("String '" + test + "' was not recognized as a valid Boolean.");
        }
    }
}

} // namespace tarvel2d
