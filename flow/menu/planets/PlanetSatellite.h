#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/effects/CosChanger.h"

#include <memory>

namespace tarvel2d {
class Sprite;
}

namespace lumbrix {

// A small moon swinging across its planet: it grows and brightens as it nears the viewer and
// passes in front of the planet then, behind it otherwise.
class PlanetSatellite : public tarvel2d::Node {
public:
    PlanetSatellite();

    void Update(float dt) override;

    const std::shared_ptr<tarvel2d::Sprite>& SatelliteSprite() const { return sprite_; }
    tarvel2d::CosChanger& Swing() { return swing_; }

    // The layer in its parent at and above which scale it sits in front.
    static constexpr float FrontScale = 0.75f;

private:
    std::shared_ptr<tarvel2d::Sprite> sprite_;
    tarvel2d::CosChanger swing_;
};

} // namespace lumbrix
