#pragma once

#include "world/capabilities/PositionProviderValue.h"
#include "world/scene/LevelTouches.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvel2d {
class Touch;
} // namespace tarvel2d

namespace lumbrix {

class BodyClip;
class GameBase;
class IClickable;
class IPositionDepedent;
class IVectorPositionProvider;
class TouchPositionProvider;

// Hands each touch of a level to the object under it that claims it, keeps the touches no object
// took to offer them again each frame, and keeps the weighted points eyes look at: every touch is
// one while it lasts. The level that owns it calls it with the level held.
class TouchRouter : public LevelTouches {
public:
    using EventLog = std::function<void(const std::string&)>;

    // The level outlives the router; log is the level's event log, read at each line.
    TouchRouter(GameBase& level, const EventLog& log) : level_(level), log_(log) {}

    void Begin(tarvel2d::Touch& touch);
    void Move(tarvel2d::Touch& touch);
    void End(tarvel2d::Touch& touch);
    // The owner (if any) loses the touch and gets its end.
    void Release(tarvel2d::Touch& touch);
    // Offers every free touch again; those taken leave the free touches.
    void UpdateFreeTouches();

    void FreeTouch(tarvel2d::Touch& touch) override;
    std::shared_ptr<TouchPositionProvider> GetTouchProvider(const tarvel2d::Touch& touch) const override;
    void AddPositionProvider(const PositionProviderValue& value) override;
    void AddWatcher(const std::shared_ptr<IPositionDepedent>& watcher) override;
    std::shared_ptr<IVectorPositionProvider> GetRandomPositionProvider() const override;
    // The walk of the weighted choice for a given u in [0, 1).
    std::shared_ptr<IVectorPositionProvider> ChooseProvider(double u) const;

    const std::vector<PositionProviderValue>& Providers() const { return providers_; }
    float TotalWeight() const { return totalWeight_; }
    // The touches no object has taken, in the order they became free.
    const std::vector<tarvel2d::Touch*>& FreeTouches() const { return freeTouches_; }
    // The object that owns a touch, or none.
    std::shared_ptr<BodyClip> TouchOwner(const tarvel2d::Touch& touch) const;

private:
    struct Owner {
        std::weak_ptr<BodyClip> Object;
        IClickable* Clickable = nullptr;
    };

    void UpdateFreeTouch(tarvel2d::Touch& touch);
    // Offers the touch to the clickable objects under it; true when one took it.
    bool ProcessTouchIsFree(tarvel2d::Touch& touch, bool free);
    void RemoveTouchProvider(tarvel2d::Touch& touch);
    // Ends the touch's ownership; the owner, while it lives, gets the touch's end.
    void EndOwnership(tarvel2d::Touch& touch);
    void AddFree(tarvel2d::Touch& touch);
    std::string OwnerName(const tarvel2d::Touch& touch) const;
    void LogTouch(const tarvel2d::Touch& touch, const char* phase) const;

    GameBase& level_;
    const EventLog& log_;
    std::unordered_map<tarvel2d::Touch*, Owner> touchOwners_;
    std::vector<tarvel2d::Touch*> freeTouches_;
    std::vector<tarvel2d::Touch*> takenTouches_;
    std::vector<std::weak_ptr<IPositionDepedent>> watchers_;
    std::vector<PositionProviderValue> providers_;
    // The providers of the touches the level took, which the level owns.
    std::vector<std::shared_ptr<TouchPositionProvider>> touchProviders_;
    float totalWeight_ = 0.0f;
};

} // namespace lumbrix
