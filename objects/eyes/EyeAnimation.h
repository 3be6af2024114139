#pragma once

#include <optional>
#include <string>

namespace lumbrix {

// What an eye shows while an animation runs: a clip replacing the whole eye, a clip replacing the
// pupil, and the pupil's axes held at 0.
struct EyeAnimation {
    std::optional<std::string> EyeClip;
    std::optional<std::string> EyeBallClip;
    bool PinEyeBallX = false;
    bool PinEyeBallY = false;
};

} // namespace lumbrix
