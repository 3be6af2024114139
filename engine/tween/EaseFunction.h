#pragma once

#include <functional>

namespace tarvel2d {

// Maps a tween's ratio (0 at the start, 1 at the end) to the ratio its setters write.
using EaseFunction = std::function<float(float)>;

} // namespace tarvel2d
