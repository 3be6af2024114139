#pragma once

#include <vector>

#include "engine/content/FrameData.h"
#include "engine/content/ITextureNodeData.h"

namespace tarvel2d {

// Read access to the numbered frames of an atlas clip.
class IMovieClipData : public ITextureNodeData {
public:
    // In ascending frame number, without gaps.
    virtual const std::vector<FrameData>& Frames() const = 0;
    // The clip's pivot as fractions of the source size.
    virtual Vector2 Anchor() const = 0;
    // The untrimmed source size of the frames, in pixels.
    virtual Vector2 Size() const = 0;
};

} // namespace tarvel2d
