#pragma once

namespace tarvel2d {

class Node;

// Switches one property of a node between an "on" and an "off" value. The node is not owned:
// the effect is a field of the object that owns the node.
class OnOffEffect {
public:
    explicit OnOffEffect(Node& node) : node_(&node) {}
    virtual ~OnOffEffect() = default;

    bool IsOn() const { return isOn_; }
    // Switches with animation when the state changes; nothing otherwise.
    void SetIsOn(bool on);

    virtual void SetOn() = 0;
    virtual void SetOff() = 0;
    // Switches at once, without animation.
    virtual void SetOn(bool on) = 0;

protected:
    Node& GetNode() const { return *node_; }
    void StoreIsOn(bool on) { isOn_ = on; }

private:
    Node* node_;
    bool isOn_ = false;
};

// An effect whose switches take a fixed time.
class OnOffTimeEffect : public OnOffEffect {
public:
    OnOffTimeEffect(Node& node, float duration) : OnOffEffect(node), duration_(duration) {}
    float Duration() const { return duration_; }

private:
    float duration_;
};

} // namespace tarvel2d
