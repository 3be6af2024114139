#pragma once

#include "engine/util/Vector2.h"

namespace tarvel2d {
class Node;
} // namespace tarvel2d

namespace lumbrix {

// A point of the screen (a touch's position) in the level's physics units: into the level's
// content node, then pixels to physics units. refresh first brings the content's transform up to
// date, as a touch needs; a run of points may refresh once. The content must be on the stage.
tarvel2d::Vector2 ScreenToWorld(tarvel2d::Node& content, tarvel2d::Vector2 screen, bool refresh = true);

} // namespace lumbrix
