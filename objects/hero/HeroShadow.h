#pragma once

#include <memory>

namespace tarvel2d {
class Node;
} // namespace tarvel2d

namespace lumbrix {

class HeroBodyClip;

// How the level's light falls on the hero: a contact shadow under it, sliding toward the ground it
// stands on and dimmed with the light, and a hotspot turned toward the light point.
class HeroShadow {
public:
    // The hero owns this part and outlives it.
    explicit HeroShadow(HeroBodyClip& hero) : hero_(hero) {}

    // The shadow (the white style's own), first in the container.
    void CreateShadow(tarvel2d::Node& container, bool white);
    void CreateHotspot(tarvel2d::Node& container);

    // The hotspot's opacity from the light's power, turned toward its point.
    void UpdateHotspot();
    // The shadow follows the ground's contacts below the hero.
    void UpdateShadow(float dt);

    const std::shared_ptr<tarvel2d::Node>& Shadow() const { return shadow_; }
    const std::shared_ptr<tarvel2d::Node>& Hotspot() const { return hotspot_; }

private:
    void UpdateShadowOpacityTime(bool found, float dt);

    HeroBodyClip& hero_;
    std::shared_ptr<tarvel2d::Node> shadow_;
    std::shared_ptr<tarvel2d::Node> hotspot_;
    // The shadow's opacity before the light, 0..255.
    float shadowAlpha_ = 0.0f;
};

} // namespace lumbrix
