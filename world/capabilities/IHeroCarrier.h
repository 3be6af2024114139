#pragma once

namespace lumbrix {

// What may carry the hero through the air (the balloon): the hero lets go of it when it dies or
// leaves, and tells it when the level is won.
class IHeroCarrier {
public:
    virtual ~IHeroCarrier() = default;

    virtual void ReleaseHero() = 0;
    virtual void MarkLevelCompleted() = 0;
};

} // namespace lumbrix
