#pragma once

#include <string>

#include "engine/util/Exceptions.h"

namespace tarvel2d {

// An atlas that reads well but has no frame of the name asked for: the loader stands a picture that
// draws nothing in for it, rather than failing what asked.
class FrameNotFoundException : public KeyNotFoundException {
public:
    FrameNotFoundException(std::string atlas, std::string frame)
        : KeyNotFoundException(atlas + " has no frame " + frame), atlas_(std::move(atlas)),
          frame_(std::move(frame)) {}

    // The atlas file as the loader names it ("menu/menu_x2.json").
    const std::string& Atlas() const { return atlas_; }
    // The item without its group ("McMenuBackground3").
    const std::string& Frame() const { return frame_; }

private:
    std::string atlas_;
    std::string frame_;
};

} // namespace tarvel2d
