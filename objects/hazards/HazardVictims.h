#pragma once

#include <memory>
#include <string>

class b2Body;

namespace lumbrix {

class BodyClip;

// Who the spikes and the flower may kill, and how their events name it.
class HazardVictims {
public:
    // A hero (of either kind) that is not restarting and may hold ropes, or a balloon that may die.
    static bool MayDie(BodyClip& object);
    // The balloon, as the hazards tell it from the hero.
    static bool IsBalloon(const BodyClip& object);
    // The item id, or "?".
    static std::string NameOf(const BodyClip& object);
    // The game object of the body, or none.
    static std::shared_ptr<BodyClip> ObjectOf(b2Body* body);
};

} // namespace lumbrix
