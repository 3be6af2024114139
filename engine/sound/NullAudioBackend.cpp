/*
 * The constructor creates one clip, and both loaders return it whatever path they are given.
 */
#include "engine/sound/NullAudioBackend.h"

namespace tarvel2d {

NullAudioBackend::NullAudioBackend() : clip_(std::make_shared<Clip>()) {}

std::shared_ptr<ISoundEffect> NullAudioBackend::LoadEffect(const std::string& path) {
    return clip_;
}

std::shared_ptr<ISong> NullAudioBackend::Load(const std::string& path, bool predecode) {
    return clip_;
}

} // namespace tarvel2d
