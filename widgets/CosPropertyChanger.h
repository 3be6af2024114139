#pragma once

#include "engine/scene/effects/CosChanger.h"
#include "engine/util/IUpdatable.h"

#include <memory>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

// A cosine oscillator driving one property of a node, from a random phase; updated by whoever
// registered it.
class CosPropertyChanger : public tarvel2d::IUpdatable {
public:
    CosPropertyChanger(std::shared_ptr<tarvel2d::Node> node, float from, float to, float speed);

    void Update(float dt) override;
    const tarvel2d::CosChanger& Changer() const { return changer_; }
    tarvel2d::CosChanger& Changer() { return changer_; }
    const std::shared_ptr<tarvel2d::Node>& TargetNode() const { return node_; }

protected:
    virtual void Apply(tarvel2d::Node& node, float value) = 0;

private:
    tarvel2d::CosChanger changer_;
    std::shared_ptr<tarvel2d::Node> node_;
};

// Drives the node's opacity.
class CosOpacityChanger : public CosPropertyChanger {
public:
    using CosPropertyChanger::CosPropertyChanger;

protected:
    void Apply(tarvel2d::Node& node, float value) override;
};

// Drives the node's rotation; the oscillator's value is in degrees.
class CosRotationChanger : public CosPropertyChanger {
public:
    using CosPropertyChanger::CosPropertyChanger;

protected:
    void Apply(tarvel2d::Node& node, float value) override;
};

} // namespace lumbrix
