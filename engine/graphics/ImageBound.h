#pragma once

#include <string>

namespace tarvel2d {

// The size an atlas gives one of its images: declared, so the image must have exactly that size, or,
// where the atlas declares none, a size the image may not pass: its frames' extent, each side rounded
// up to a power of two and never below UndeclaredSide (at most 16 MiB of pixels for a small atlas).
// Checked before a pixel of the image is made, so a file that claims a huge picture costs nothing.
struct ImageBound {
    // The largest side any image of the content may have.
    static constexpr int LargestSide = 16384;
    static constexpr int UndeclaredSide = 2048;

    int Width = 1;
    int Height = 1;
    bool Declared = false;

    static ImageBound Exactly(int width, int height) { return {width, height, true}; }
    // The bound of frames reaching right and down to these edges (zero or less: nothing).
    static ImageBound Covering(long long right, long long bottom);

    bool Admits(int width, int height) const;
    // Why an image of that size is refused: "is 16384x16384 where its atlas declares 1024x640".
    std::string Refusal(int width, int height) const;

    friend bool operator==(const ImageBound&, const ImageBound&) = default;
};

} // namespace tarvel2d
