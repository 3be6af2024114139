/*
 * Wraps a shared canvas typeface as an engine font face, creating a canvas font for each size on
 * first use and keeping it in a map keyed by the exact float size; once disposed, every query
 * throws.
 */
#include "backends/render/CanvasFontFace.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

CanvasFontFace::CanvasFontFace(std::shared_ptr<const canvas::Typeface> typeface, uint64_t owner)
    : typeface_(std::move(typeface)), owner_(owner) {
    // A null typeface is refused here, so the other methods can rely on one until Dispose.
    if (!typeface_) {
        throw tarvel2d::ArgumentNullException("typeface");
    }
}

void CanvasFontFace::ThrowIfDisposed() const {
    if (disposed_) {
        throw tarvel2d::ObjectDisposedException("CanvasFontFace");
    }
}

const canvas::Font& CanvasFontFace::FontFor(float size) const {
    ThrowIfDisposed();
    // Sizes 12 and 12.0001 make two fonts. Returned references stay valid as the map grows, since
    // unordered_map does not move its elements, until Dispose clears it.
    auto found = fonts_.find(size);
    if (found == fonts_.end()) {
        found = fonts_.emplace(size, canvas::Font(typeface_, size)).first;
    }
    return found->second;
}

tarvel2d::FontMetrics CanvasFontFace::GetMetrics(float size) const {
    const canvas::Font& font = FontFor(size);
    return {font.Ascent(), font.Descent()};
}

float CanvasFontFace::MeasureText(const std::string& text, float size) const {
    ThrowIfDisposed();
    // Empty text measures 0 without creating a font for the size.
    if (text.empty()) {
        return 0.0f;
    }
    return FontFor(size).MeasureText(text);
}

void CanvasFontFace::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    fonts_.clear();
    typeface_.reset();
}

} // namespace lumbrix
