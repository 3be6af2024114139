#pragma once

#include "engine/scene/Node.h"
#include "world/capabilities/IDepthDependent.h"

#include <memory>

namespace lumbrix {

class PlanetSnot;
class PlanetSnotEye;

// Holds a planet's rope creature, its head and its eye, and passes the planet's depth on.
class PlanetSnotContainer : public tarvel2d::Node, public IDepthDependent {
public:
    PlanetSnotContainer();

    void SetDepth(float depth) override;
    const std::shared_ptr<PlanetSnot>& Snot() const { return snot_; }
    const std::shared_ptr<PlanetSnotEye>& Eye() const { return eye_; }

private:
    std::shared_ptr<PlanetSnotEye> eye_;
    std::shared_ptr<PlanetSnot> snot_;
};

} // namespace lumbrix
