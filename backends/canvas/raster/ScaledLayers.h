#pragma once

#include "backends/canvas/Geometry.h"
#include "backends/canvas/PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lumbrix::canvas {

// Large upright images kept scaled between frames: a backdrop layer drawn the same way frame after
// frame is sampled once and then copied, instead of filtered anew on every redrawn frame. A layer
// is kept from the second frame in a row that draws it unchanged (same image, map to texels and
// placement), and let go at the end of the first frame that draws without it, so a moving layer costs
// only its lookup and a changed screen frees what the last one kept.
//
// Threads drawing a frame share the cache; each fills and reads only the rows it draws, which no
// other thread draws in that frame.
class ScaledLayers {
public:
    // What decides a kept layer's pixels.
    struct Key {
        uint64_t Image = 0;
        const uint8_t* Texels = nullptr;
        int TextureWidth = 0;
        int TextureHeight = 0;
        bool Repeat = false;
        bool Nearest = false;
        float Map[6] = {}; // target pixels to texels
        IRect Extent;      // the target pixels it covers
        bool operator==(const Key& other) const;
    };
    // A kept layer: the sampled pixels of its extent (premultiplied, as the target's; a row's bytes
    // are set only once it is sampled), and which of its rows are sampled yet. Its memory is a
    // picture's buffer, so a layer made during a frame takes one let go before when there is one.
    struct Layer {
        Key Of;
        PixelBuffer Pixels;
        std::vector<uint8_t> Filled;
        uint64_t Seen = 0; // the last frame that drew it
        uint64_t First = 0; // the frame that first drew it
    };

    // Images whose extent is smaller than this many pixels are drawn as before: glyphs and sprites
    // change or move too often to gain.
    static constexpr int64_t LeastPixels = 65536;

    // limitPixels: the most pixels kept at once, over every layer.
    explicit ScaledLayers(int64_t limitPixels) : limitPixels_(limitPixels) {}

    // Called before and after a frame's drawing, on one thread: layers the frame did not draw go
    // when it ends.
    void BeginFrame();
    void EndFrame();
    // Lets every layer go (the target's size changed).
    void Clear();
    void SetLimit(int64_t limitPixels);

    // The kept layer for key, or null when it is not kept (yet): the caller samples the image itself.
    Layer* Find(const Key& key);

    int64_t KeptPixels() const;
    size_t Count() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Layer>> layers_;
    uint64_t frame_ = 1;
    int64_t limitPixels_;
    int64_t kept_ = 0;
};

} // namespace lumbrix::canvas
