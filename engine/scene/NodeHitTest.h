#pragma once

#include "engine/util/Rectangle.h"
#include "engine/util/Vector2.h"

namespace tarvel2d {

class Node;

// Whether a game-coordinate point lies on a node: the node is attached to a root and the point,
// in the node's own coordinates, lies in its bounds (lower edges in, upper edges out).
bool IsNodeUnder(Node& node, const Rectangle& bounds, Vector2 point);

} // namespace tarvel2d
