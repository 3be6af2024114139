/*
 * Holds one process-wide grass maker in a function-local static. SetMaker replaces it, and Make
 * calls it, returning null while no maker is set.
 */
#include "objects/plasticine/PlasticineGrass.h"

#include <utility>

namespace lumbrix {

PlasticineGrass::Maker& PlasticineGrass::TheMaker() {
    static Maker maker;
    return maker;
}

void PlasticineGrass::SetMaker(Maker maker) {
    TheMaker() = std::move(maker);
}

std::shared_ptr<PlasticineGrass> PlasticineGrass::Make(PlasticinePartBodyClip& part, bool white) {
    const Maker& maker = TheMaker();
    return maker ? maker(part, white) : nullptr;
}

} // namespace lumbrix
