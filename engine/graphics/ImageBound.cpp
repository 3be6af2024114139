/*
 * Builds and checks the size limits an atlas puts on its images, and words the error for an image
 * that breaks one.
 */
#include "engine/graphics/ImageBound.h"

namespace tarvel2d {

namespace {

// Doubles from UndeclaredSide until the extent or LargestSide is reached: 3000 gives 4096, 20000
// stops at 16384, and zero or less stays at 2048.
int PowerOfTwoCovering(long long extent) {
    int side = ImageBound::UndeclaredSide;
    while (side < extent && side < ImageBound::LargestSide)
        side *= 2;
    return side;
}

std::string Size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

ImageBound ImageBound::Covering(long long right, long long bottom) {
    return {PowerOfTwoCovering(right), PowerOfTwoCovering(bottom), false};
}

bool ImageBound::Admits(int width, int height) const {
    if (Declared)
        return width == Width && height == Height;
    // Undeclared bounds refuse zero or negative sides as well as oversized ones.
    return width >= 1 && height >= 1 && width <= Width && height <= Height;
}

std::string ImageBound::Refusal(int width, int height) const {
    if (Declared)
        return "is " + Size(width, height) + " where its atlas declares " + Size(Width, Height);
    return "is " + Size(width, height) + ", beyond the " + Size(Width, Height) + " its atlas's frames allow";
}

} // namespace tarvel2d
