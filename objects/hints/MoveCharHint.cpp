#include "objects/hints/MoveCharHint.h"

#include "engine/scene/Node.h"
#include "world/LevelScene.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/scene/LevelRegistry.h"

#include <cmath>

namespace lumbrix {

void MoveCharHint::Update(float dt) {
    FadeHint::Update(dt);
    std::shared_ptr<HeroBodyClip> hero = Game().Registry().One<HeroBodyClip>();
    if (!hero || !hero->Clip())
        return;
    if (!positionTaken_) {
        startPosition_ = hero->Clip()->Position();
        positionTaken_ = true;
        return;
    }
    // After a soft restart the hero stays where the player left it until it respawns: that is no
    // move of the player's, and judging it would keep the hint from ever showing again.
    if (hero->Restarting())
        return;
    if (!Hidden() && std::fabs(hero->Clip()->Position().X - startPosition_.X) > Distance)
        Hide();
}

} // namespace lumbrix
