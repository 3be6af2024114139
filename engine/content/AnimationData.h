/*
 * Holds one keyframe animation: its own settings, optional per-child settings, keyframes stored as
 * lists of child states, and bounds given ahead of time. AnimationDeserializer fills it through
 * the setters and the mutable Frames, and the animation players read the frames by index.
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/AnimationFrameData.h"
#include "engine/content/IConfig.h"
#include "engine/util/Rectangle.h"

namespace tarvel2d {

// A keyframe animation of a group's "animations.xml".
class AnimationData : public IConfig {
public:
    using Keyframe = std::vector<AnimationFrameData>;
    using ChildConfigMap = std::unordered_map<std::string, std::shared_ptr<const ConfigSettings>>;

    std::shared_ptr<const ConfigSettings> Config() const override { return config_; }
    void SetConfig(std::shared_ptr<const ConfigSettings> config) { config_ = std::move(config); }

    // Child node name -> its settings; null when no child has any.
    const std::shared_ptr<ChildConfigMap>& ChildrenConfigs() const { return childrenConfigs_; }
    void SetChildrenConfigs(std::shared_ptr<ChildConfigMap> configs) {
        childrenConfigs_ = std::move(configs);
    }

    // Each keyframe holds one AnimationFrameData per child, in file order; SmoothAnimationPlayer
    // pairs the entries of two keyframes by this position.
    const std::vector<Keyframe>& Frames() const { return frames_; }
    std::vector<Keyframe>& Frames() { return frames_; }

    // Left at the default rectangle when the file has no precalculatedBounds attribute.
    const Rectangle& PrecalculatedBounds() const { return precalculatedBounds_; }
    void SetPrecalculatedBounds(Rectangle bounds) { precalculatedBounds_ = bounds; }

private:
    std::shared_ptr<const ConfigSettings> config_;
    std::shared_ptr<ChildConfigMap> childrenConfigs_;
    std::vector<Keyframe> frames_;
    Rectangle precalculatedBounds_;
};

} // namespace tarvel2d
