#pragma once

#include "engine/scene/SpriteBatchProperties.h"

#include <memory>
#include <string>

namespace tarvel2d {

class BatchSelector;
class ISpriteData;
class SpriteClicksListener;

// What node code reaches of the running game. The game base is it for its life.
class ISceneServices {
public:
    virtual ~ISceneServices() = default;

    virtual tarvel2d::BatchSelector& GetBatchSelector() = 0;
    virtual SpriteClicksListener& SpriteClicks() = 0;
    // Counts one node update in the frame's figures.
    virtual void CountUpdatedNode() = 0;
    // The configured default of sprite nodes; the plain one before Initialize.
    virtual tarvel2d::SpriteBatchProperties DefaultBatchProperties() = 0;
    // A frame ("group/item") from the configured graphics loader.
    virtual std::shared_ptr<ISpriteData> LoadSpriteData(const std::string& name) = 0;

    // The running game, or none.
    static ISceneServices* Current() { return current_; }
    static void SetCurrent(ISceneServices* services) { current_ = services; }

private:
    static inline ISceneServices* current_ = nullptr;
};

} // namespace tarvel2d
