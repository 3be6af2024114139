#pragma once

#include "config/ScreenFit.h"

#include <memory>
#include <vector>

namespace tarvel2d {
class ISpriteData;
class Node;
class SolidSprite;
} // namespace tarvel2d

namespace lumbrix {

// Beyond 16:9 the picture is pillar-boxed between two black bars: added to the root (layer 1) of a
// window height pixels high, made of the white pixel's art, whatever its size; none at 16:9 or
// narrower.
std::vector<std::shared_ptr<tarvel2d::SolidSprite>> AddPillarBars(tarvel2d::Node& root, const ScreenFit& fit,
                                                                  float height,
                                                                  const std::shared_ptr<tarvel2d::ISpriteData>& pixel);

} // namespace lumbrix
