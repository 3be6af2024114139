/*
 * Declares the reader that turns an animation element into AnimationData, reached either through
 * Deserialize on the generic config path or through Read directly.
 */
#pragma once

#include "engine/content/AnimationData.h"
#include "engine/content/GraphicsDeserializerBase.h"

namespace tarvel2d {

// Reads one animation element of "animations.xml" into AnimationData.
class AnimationDeserializer : public GraphicsDeserializerBase {
public:
    std::shared_ptr<IConfig> Deserialize(const std::string& name, const pugi::xml_node& element) override;

    std::shared_ptr<AnimationData> Read(const pugi::xml_node& element) const;
    static AnimationData::Keyframe GetAnimationFrame(const pugi::xml_node& keyframe);
};

} // namespace tarvel2d
