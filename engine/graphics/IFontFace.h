#pragma once

#include "engine/graphics/FontMetrics.h"

#include <string>

namespace tarvel2d {

// A font made by the renderer, usable at any size in pixels.
class IFontFace {
public:
    virtual ~IFontFace() = default;

    virtual FontMetrics GetMetrics(float size) const = 0;
    // The advance width of the text at that size, in pixels.
    virtual float MeasureText(const std::string& text, float size) const = 0;
    virtual bool IsDisposed() const = 0;
    virtual void Dispose() = 0;
};

} // namespace tarvel2d
