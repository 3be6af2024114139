/*
 * Runs the regular tuft update, then, once the tuft exists, lowers and shrinks the outer small
 * blade on each side whose neighbouring segment has no grass; this happens only once.
 */
#include "objects/grass/WhiteGrassController.h"

#include "world/physics/Box2DConfig.h"
#include "objects/particles/Particle.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"

namespace lumbrix {

WhiteGrassController::WhiteGrassController(PlasticinePartBodyClip& part) : GrassController(part, true) {}

void WhiteGrassController::Update(float dt) {
    GrassController::Update(dt);
    if (endsAdjusted_ || MainGrass() == nullptr)
        return;
    PlasticineItem& item = Part().Item();
    if (!item.Previous()->Part().Grass())
        AdjustEnd(0);
    if (!item.Next()->Part().Grass())
        AdjustEnd(1);
    // Set even when neither end changed, so the neighbours are checked only on the first update
    // with a main blade.
    endsAdjusted_ = true;
}

void WhiteGrassController::AdjustEnd(std::size_t blade) {
    GrassAndPosition& small = SmallGrassesMutable()[blade];
    small.Offset.Y = -7.0f * Box2DConfig::DefaultConfig().Scale;
    small.Grass->SetScaleVec({0.4f, 0.4f});
}

} // namespace lumbrix
