#pragma once

#include "engine/graphics/ImageBound.h"

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace tarvel2d {

// What is known of an image file before it is read.
struct TextureRequest {
    // The file, as errors and the log name it.
    std::string File;
    // The size the image must have or may not pass; none: any size its format allows.
    std::optional<ImageBound> Bound;
    // The screen may never draw it: a renderer may leave it undecoded until its first draw.
    bool OnDemand = false;
    // Another file of the same picture (the PNG beside the content's packed form), opened when this
    // one's pixels turn out to be damaged after its header was read; none when there is no other.
    std::function<std::unique_ptr<std::istream>()> Fallback;
    std::string FallbackFile;
};

} // namespace tarvel2d
