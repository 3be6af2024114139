#pragma once

#include "engine/util/Vector2.h"

#include <cstdint>
#include <memory>

namespace lumbrix {

class BodyClip;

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
};

} // namespace lumbrix
