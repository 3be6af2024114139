/*
 * Builds the shared named properties and actions that tweens and animations apply to nodes. Each
 * property is a GetSetValue made by OfNode from a getter and a setter on Node. Each action takes a
 * DisposableBase pointer and uses dynamic_cast to reach a Node or an IAnimatedNode, doing nothing
 * when the cast fails. Animation flags go through AnimatedFlag, which reads false and ignores
 * writes on nodes that are not animated. Speed instead casts by reference, so it throws
 * std::bad_cast on such nodes.
 */
#include "engine/animation/NodeValues.h"

#include "engine/animation/AnimationNode.h"
#include "engine/animation/IAnimatedNode.h"
#include "engine/animation/SafeDiscreteNodePlayer.h"
#include "engine/animation/SmoothAnimationPlayer.h"
#include "engine/scene/Node.h"

namespace tarvel2d {

namespace {

template <typename T> using NodeGet = std::function<T(Node&)>;
template <typename T> using NodeSet = std::function<void(Node&, T)>;

// Binds the getter and setter to Node targets through GetSetValue::Of.
template <typename T> GetSetValue<T> OfNode(NodeGet<T> get, NodeSet<T> set) {
    return GetSetValue<T>::template Of<Node>(std::move(get), std::move(set));
}

// dynamic_cast yields null both for a null target and for one that is no Node, so the action skips
// either.
template <typename F> NodeValues::ObjectAction OnNode(F action) {
    return [action](DisposableBase* target) {
        if (auto* node = dynamic_cast<Node*>(target)) {
            action(*node);
        }
    };
}

// As OnNode, but reaches IAnimatedNode, so plain nodes and null targets are left alone.
template <typename F> NodeValues::ObjectAction OnAnimated(F action) {
    return [action](DisposableBase* target) {
        if (auto* animated = dynamic_cast<IAnimatedNode*>(target)) {
            action(*animated);
        }
    };
}

// Turns an IAnimatedNode getter and setter pair into a node property; a node that is not animated
// reads false and ignores writes.
GetSetValue<bool> AnimatedFlag(bool (IAnimatedNode::*get)() const, void (IAnimatedNode::*set)(bool)) {
    return OfNode<bool>(
        [get](Node& node) {
            auto* animated = dynamic_cast<IAnimatedNode*>(&node);
            return animated != nullptr && (animated->*get)();
        },
        [set](Node& node, bool v) {
            if (auto* animated = dynamic_cast<IAnimatedNode*>(&node)) {
                (animated->*set)(v);
            }
        });
}

// Reference cast: it throws std::bad_cast when the node is not an IAnimatedNode, unlike the
// pointer casts above.
IAnimatedNode& AsAnimated(Node& node) {
    return dynamic_cast<IAnimatedNode&>(node);
}

} // namespace

// Unlike the other actions, this one disposes any non-null target, whether or not it is a Node.
const NodeValues::ObjectAction NodeValues::DisposeAction = [](DisposableBase* target) {
    if (target != nullptr) {
        target->Dispose();
    }
};
const NodeValues::ObjectAction NodeValues::RemoveFromParentAction =
    OnNode([](Node& n) { n.RemoveFromParent(); });
// Restarts from frame 0, while PlayAction only clears the stopped flag and resumes where the
// animation was.
const NodeValues::ObjectAction NodeValues::PlayFromStartAction =
    OnAnimated([](IAnimatedNode& a) { a.GotoAndPlay(0); });
const NodeValues::ObjectAction NodeValues::PlayAction =
    OnAnimated([](IAnimatedNode& a) { a.SetStoped(false); });
const NodeValues::ObjectAction NodeValues::HideAction = OnNode([](Node& n) { n.SetVisible(false); });
const NodeValues::ObjectAction NodeValues::ShowAction = OnNode([](Node& n) { n.SetVisible(true); });
// Hides the node and also stops its updates, whereas HideAction changes only visibility.
const NodeValues::ObjectAction NodeValues::HideAndStopAction =
    OnNode([](Node& n) { n.SetVisibleAndUpdating(false); });

// Reads X only, and a write sets both axes: a node scaled (2, 3) reads 2, and writing 2 gives (2,
// 2).
const GetSetValue<float> NodeValues::Scale = OfNode<float>([](Node& n) { return n.ScaleVec().X; },
                                                           [](Node& n, float v) {
                                                               n.SetScaleVec({v, v});
                                                           });
const GetSetValue<float> NodeValues::Rotation =
    OfNode<float>([](Node& n) { return n.Rotation(); }, [](Node& n, float v) { n.SetRotation(v); });
const GetSetValue<float> NodeValues::ScaleY =
    OfNode<float>([](Node& n) { return n.ScaleY(); }, [](Node& n, float v) { n.SetScaleY(v); });
const GetSetValue<float> NodeValues::ScaleX =
    OfNode<float>([](Node& n) { return n.ScaleX(); }, [](Node& n, float v) { n.SetScaleX(v); });
const GetSetValue<Vector2> NodeValues::ScaleVec =
    OfNode<Vector2>([](Node& n) { return n.ScaleVec(); }, [](Node& n, Vector2 v) { n.SetScaleVec(v); });
const GetSetValue<float> NodeValues::Opacity =
    OfNode<float>([](Node& n) { return n.OpacityFloat(); }, [](Node& n, float v) { n.SetOpacityFloat(v); });
const GetSetValue<tarvel2d::Color> NodeValues::Color = OfNode<tarvel2d::Color>(
    [](Node& n) { return n.GetColor(); }, [](Node& n, tarvel2d::Color v) { n.SetColor(v); });
const GetSetValue<float> NodeValues::ColorRatio =
    OfNode<float>([](Node& n) { return n.ColorRatio(); }, [](Node& n, float v) { n.SetColorRatio(v); });
const GetSetValue<Vector2> NodeValues::Position =
    OfNode<Vector2>([](Node& n) { return n.Position(); }, [](Node& n, Vector2 v) { n.SetPosition(v); });
const GetSetValue<float> NodeValues::X =
    OfNode<float>([](Node& n) { return n.X(); }, [](Node& n, float v) { n.SetX(v); });
const GetSetValue<float> NodeValues::Y =
    OfNode<float>([](Node& n) { return n.Y(); }, [](Node& n, float v) { n.SetY(v); });
const GetSetValue<bool> NodeValues::Visible =
    OfNode<bool>([](Node& n) { return n.Visible(); }, [](Node& n, bool v) { n.SetVisible(v); });
// The read is immediate, but the write is queued through CallLater, so a read just after a write
// still gives the old visibility until the queued Show or Hide runs.
const GetSetValue<bool> NodeValues::VisibleLater = OfNode<bool>(
    [](Node& n) { return n.Visible(); },
    [](Node& n, bool v) { n.CallLater([v](Node& later) { (v ? ShowAction : HideAction)(&later); }); });
const GetSetValue<bool> NodeValues::VisibleAndUpdating =
    OfNode<bool>([](Node& n) { return n.Visible(); }, [](Node& n, bool v) { n.SetVisibleAndUpdating(v); });
const GetSetValue<bool> NodeValues::UpdateChildren =
    OfNode<bool>([](Node& n) { return n.UpdateChildren(); }, [](Node& n, bool v) { n.SetUpdateChildren(v); });
// Compares the player by address with the shared discrete instance, so any other player, smooth or
// not, reads false.
const GetSetValue<bool> NodeValues::IsAnimationDiscrete = OfNode<bool>(
    [](Node& n) {
        auto* animation = dynamic_cast<AnimationNode*>(&n);
        return animation != nullptr && &animation->FramePlayer() == &SafeDiscreteNodePlayer::Instance();
    },
    [](Node& n, bool discrete) {
        if (auto* animation = dynamic_cast<AnimationNode*>(&n)) {
            if (discrete) {
                // Both branches install a process-wide singleton, so the player is shared by every
                // node set this way.
                animation->SetFramePlayer(SafeDiscreteNodePlayer::Instance());
            } else {
                animation->SetFramePlayer(SmoothAnimationPlayer::Instance());
            }
        }
    });
const GetSetValue<bool> NodeValues::Repeat = AnimatedFlag(&IAnimatedNode::Repeat, &IAnimatedNode::SetRepeat);
const GetSetValue<bool> NodeValues::Rewind = AnimatedFlag(&IAnimatedNode::Rewind, &IAnimatedNode::SetRewind);
const GetSetValue<bool> NodeValues::Stoped = AnimatedFlag(&IAnimatedNode::Stoped, &IAnimatedNode::SetStoped);
const GetSetValue<float> NodeValues::Speed = OfNode<float>(
    [](Node& n) { return AsAnimated(n).Speed(); }, [](Node& n, float v) { AsAnimated(n).SetSpeed(v); });

} // namespace tarvel2d
