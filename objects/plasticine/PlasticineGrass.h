#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace lumbrix {

class BodyClip;
class PlasticinePartBodyClip;

// What a ground segment asks of the grass growing on it.
class PlasticineGrass {
public:
    virtual ~PlasticineGrass() = default;

    virtual void Update(float dt) = 0;
    // An object touches the surface at distance (physics units, signed along the surface) from the
    // segment's centre.
    virtual void OnTouchWith(float distance, const std::shared_ptr<BodyClip>& object) = 0;
    // The flies flee away from direction's side; 0 picks a side at random.
    virtual void ScareFlyes(float direction) = 0;
    // The flies keep off a circle (level pixels), such as an energy's, so they never hide it.
    virtual void KeepFliesClearOf(tarvel2d::Vector2 centre, float radius) = 0;

    // Grass of the normal look, or of the white and own looks (white), for a segment.
    using Maker = std::function<std::shared_ptr<PlasticineGrass>(PlasticinePartBodyClip& part, bool white)>;
    // The grass kinds stand above the ground that carries them: the composition root tells how they
    // are made, at start-up.
    static void SetMaker(Maker maker);
    // None before a maker is set.
    static std::shared_ptr<PlasticineGrass> Make(PlasticinePartBodyClip& part, bool white);

private:
    static Maker& TheMaker();
};

} // namespace lumbrix
