#pragma once

#include "world/capabilities/PositionProviderValue.h"

#include <memory>

namespace tarvel2d {
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class IPositionDepedent;
class IVectorPositionProvider;
class TouchPositionProvider;

// The level's touches as its objects see them, and the weighted points eyes look at (the touches,
// the hero and what else offers itself).
class LevelTouches {
public:
    virtual ~LevelTouches() = default;

    // The owner asked to let go: the touch joins the free touches without the owner being told.
    virtual void FreeTouch(tarvel2d::Touch& touch) = 0;
    virtual std::shared_ptr<TouchPositionProvider> GetTouchProvider(const tarvel2d::Touch& touch) const = 0;
    virtual void AddPositionProvider(const PositionProviderValue& value) = 0;
    // Told of each provider added and removed while it lives.
    virtual void AddWatcher(const std::shared_ptr<IPositionDepedent>& watcher) = 0;
    // A provider drawn at random by weight; none without providers.
    virtual std::shared_ptr<IVectorPositionProvider> GetRandomPositionProvider() const = 0;
};

} // namespace lumbrix
