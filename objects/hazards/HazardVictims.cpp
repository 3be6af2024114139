/*
 * Static checks the hazards make on a body they touch, each decided by the body's dynamic type:
 * whether it may die, whether it is a balloon, which name to log and which game object owns it.
 */
#include "objects/hazards/HazardVictims.h"

#include "world/builder/ItemValues.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/springs/ILaunchableBalloon.h"

namespace lumbrix {

bool HazardVictims::MayDie(BodyClip& object) {
    // The hero cast is tried before the balloon interface, so an object that is both is judged as
    // a hero. Anything that is neither may not die.
    if (auto* hero = dynamic_cast<HeroBodyClip*>(&object))
        return !hero->Restarting() && hero->SnotEnabled() && !hero->Dying();
    if (auto* balloon = dynamic_cast<ILaunchableBalloon*>(&object))
        return balloon->CanDie();
    return false;
}

bool HazardVictims::IsBalloon(const BodyClip& object) {
    return dynamic_cast<const ILaunchableBalloon*>(&object) != nullptr;
}

std::string HazardVictims::NameOf(const BodyClip& object) {
    if (auto id = ItemValues::String(*object.Config(), "id"))
        return *id;
    return "?";
}

std::shared_ptr<BodyClip> HazardVictims::ObjectOf(b2Body* body) {
    return body != nullptr ? PhysicsWorld::TryObjectOf(body) : nullptr;
}

} // namespace lumbrix
