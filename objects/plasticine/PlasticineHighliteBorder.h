#pragma once

#include "engine/graphics/Vertex.h"
#include "engine/scene/primitives/PrimitivesNode.h"

#include <memory>
#include <vector>

namespace lumbrix {

class PlasticineItem;
class PlasticinePartHighlite;
class PlasticineWideBorder;

// The lit rim of a ground: one strip, as long as the wide border's top edge, whose stretches
// facing the light show a band from the light colour down to the base colour.
class PlasticineHighliteBorder : public tarvel2d::PrimitivesNode {
public:
    PlasticineHighliteBorder(PlasticineItem& head, PlasticineWideBorder& wide);
    ~PlasticineHighliteBorder() override;

    void Update(float dt) override;
    const std::vector<std::unique_ptr<PlasticinePartHighlite>>& Highlites() const { return highlites_; }
    PlasticineWideBorder& WideBorder() const { return wide_; }
    std::vector<tarvel2d::Vertex>& Vertices() { return vertices_; }

protected:
    void DrawPrimitives() override;

private:
    std::vector<std::unique_ptr<PlasticinePartHighlite>> highlites_;
    PlasticineWideBorder& wide_;
    std::vector<tarvel2d::Vertex> vertices_;
};

} // namespace lumbrix
