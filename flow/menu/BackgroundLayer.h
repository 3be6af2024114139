#pragma once

#include "engine/scene/Node.h"

namespace lumbrix {

// The menu's backgrounds: after its children it ends the sprite batch, so the sky never shares a
// draw with the planets in front of it (some chapters keep both in one atlas). A sky at rest then
// forms leading draws of its own that the shell can keep while the planets move.
class BackgroundLayer : public tarvel2d::Node {
public:
    void DrawWithChildren() override;
};

} // namespace lumbrix
