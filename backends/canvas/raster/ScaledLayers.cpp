/*
 * A mutex-guarded cache of scaled image layers, keyed by everything that shapes their pixels. Find
 * remembers a key on its first sighting and gives it pixels only when the same key is found again
 * in a later frame, if the pixel limit allows. BeginFrame advances the frame count, and EndFrame
 * drops every layer not found since then. Because of that, a key must be found in each consecutive
 * frame to survive.
 */
#include "backends/canvas/raster/ScaledLayers.h"

#include <algorithm>
#include <cstring>

namespace lumbrix::canvas {

namespace {
// Seen but not yet kept layers beyond this many are not remembered.
constexpr size_t MostLayers = 8;

int64_t PixelsOf(const IRect& r) {
    return static_cast<int64_t>(r.Right - r.Left) * (r.Bottom - r.Top);
}
} // namespace

// Map is compared byte for byte, so maps that are equal as numbers but differ in their bits make
// different keys.
bool ScaledLayers::Key::operator==(const Key& other) const {
    return Image == other.Image && Texels == other.Texels && TextureWidth == other.TextureWidth &&
           TextureHeight == other.TextureHeight && Repeat == other.Repeat && Nearest == other.Nearest &&
           std::memcmp(Map, other.Map, sizeof Map) == 0 && Extent.Left == other.Extent.Left &&
           Extent.Top == other.Extent.Top && Extent.Right == other.Extent.Right &&
           Extent.Bottom == other.Extent.Bottom;
}

void ScaledLayers::BeginFrame() {
    std::lock_guard lock(mutex_);
    ++frame_;
}

void ScaledLayers::EndFrame() {
    std::lock_guard lock(mutex_);
    std::erase_if(layers_, [this](const std::unique_ptr<Layer>& layer) {
        // Not found since BeginFrame: the layer goes, and its pixels (four bytes each) leave the
        // kept count.
        if (layer->Seen >= frame_)
            return false;
        kept_ -= static_cast<int64_t>(layer->Pixels.Size() / 4);
        return true;
    });
}

void ScaledLayers::Clear() {
    std::lock_guard lock(mutex_);
    layers_.clear();
    kept_ = 0;
}

void ScaledLayers::SetLimit(int64_t limitPixels) {
    std::lock_guard lock(mutex_);
    limitPixels_ = limitPixels;
}

ScaledLayers::Layer* ScaledLayers::Find(const Key& key) {
    const int64_t pixels = PixelsOf(key.Extent);
    // Extents below LeastPixels are never remembered or kept.
    if (pixels < LeastPixels)
        return nullptr;
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(layers_.begin(), layers_.end(), [&key](const std::unique_ptr<Layer>& l) { return l->Of == key; });
    if (found == layers_.end()) {
        // The cap counts every entry, kept or not; null is returned either way, so nothing is kept
        // in a key's first frame.
        if (layers_.size() < MostLayers) {
            auto layer = std::make_unique<Layer>();
            layer->Of = key;
            layer->First = frame_;
            layer->Seen = frame_;
            layers_.push_back(std::move(layer));
        }
        return nullptr;
    }
    Layer& layer = **found;
    layer.Seen = frame_;
    if (!layer.Pixels.Empty())
        return &layer;
    // Kept from the second frame in a row that draws it the same way, room allowing.
    if (layer.First == frame_ || kept_ + pixels > limitPixels_)
        return nullptr;
    layer.Pixels = PixelBuffer(static_cast<size_t>(pixels) * 4);
    // One zeroed entry per row of the extent.
    layer.Filled.assign(static_cast<size_t>(key.Extent.Bottom - key.Extent.Top), 0);
    kept_ += pixels;
    return &layer;
}

int64_t ScaledLayers::KeptPixels() const {
    std::lock_guard lock(mutex_);
    return kept_;
}

size_t ScaledLayers::Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(layers_.begin(), layers_.end(),
                                              [](const std::unique_ptr<Layer>& l) { return !l->Pixels.Empty(); }));
}

} // namespace lumbrix::canvas
