/*
 * Combines a node's own opacity and colour with its parent's state. Each ignore flag replaces the
 * inherited value instead of multiplying into it.
 */
#include "engine/scene/VisualState.h"

#include "engine/util/ColorExtensions.h"

namespace tarvel2d {

void VisualState::RefreshValues(const VisualState& parent, float opacity, tarvel2d::Color color,
                                float colorRatio, bool ignoreParentOpacity, bool ignoreParentColor) {
    Alpha = ignoreParentOpacity ? opacity : opacity * parent.Alpha;
    if (ignoreParentColor) {
        Color = color;
        // ColorRatio is set only here; when the parent's colour is inherited, it keeps its old
        // value.
        ColorRatio = colorRatio;
    } else {
        Color = ColorExtensions::Mult(color, parent.Color);
    }
    Color.SetA(255);
    Axis = parent.Axis;
}

} // namespace tarvel2d
