#pragma once

#include <memory>
#include <string>

namespace tarvel2d {

class IMovieClipData;

// What animation code reaches of the running game. The game base is it for its life.
class IAnimationServices {
public:
    // Keyframes per second when nothing else is configured.
    static constexpr float DefaultFrameRate = 30.0f;

    virtual ~IAnimationServices() = default;

    // The configured keyframe rate; DefaultFrameRate before Initialize.
    virtual float FrameRate() = 0;
    // A clip ("group/item") from the configured graphics loader.
    virtual std::shared_ptr<IMovieClipData> LoadMovieClipData(const std::string& name) = 0;

    // The running game, or none.
    static IAnimationServices* Current() { return current_; }
    static void SetCurrent(IAnimationServices* services) { current_ = services; }

private:
    static inline IAnimationServices* current_ = nullptr;
};

} // namespace tarvel2d
