#pragma once

#include "backends/canvas/Typeface.h"

#include "engine/graphics/IFontFace.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace lumbrix {

// A typeface for the engine, with one canvas font per size asked for.
class CanvasFontFace : public tarvel2d::IFontFace {
public:
    // owner: the id of the renderer that made it.
    CanvasFontFace(std::shared_ptr<const canvas::Typeface> typeface, uint64_t owner);

    tarvel2d::FontMetrics GetMetrics(float size) const override;
    float MeasureText(const std::string& text, float size) const override;
    bool IsDisposed() const override { return disposed_; }
    void Dispose() override;

    // The cached font of exactly that size.
    const canvas::Font& FontFor(float size) const;
    uint64_t Owner() const { return owner_; }

private:
    void ThrowIfDisposed() const;

    std::shared_ptr<const canvas::Typeface> typeface_;
    uint64_t owner_;
    mutable std::unordered_map<float, canvas::Font> fonts_;
    bool disposed_ = false;
};

} // namespace lumbrix
