/*
 * Hands the hero to the running game as its own type; shared_from_this needs an owning shared
 * pointer first.
 */
#include "content/builder/standins/HeroBodyClip.h"

#include "level/LumbrixGame.h"

namespace lumbrix::standin {

void HeroBodyClip::Register() {
    Game().RegisterHero(std::static_pointer_cast<HeroBodyClip>(shared_from_this()));
}

} // namespace lumbrix::standin
