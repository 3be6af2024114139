#pragma once

#include "engine/scene/effects/CosChanger.h"
#include "objects/grass/RotatingSprite.h"

namespace lumbrix {

// A turning sprite that also bobs sideways about its base point.
class MovingRotatingSprite : public RotatingSprite {
public:
    MovingRotatingSprite();
    explicit MovingRotatingSprite(std::shared_ptr<const tarvel2d::ISpriteData> data);

    // Also the base point the bobbing swings about.
    void SetPosition(tarvel2d::Vector2 position) override;
    // Swings from -amplitude to amplitude pixels, starting at phase, one full swing every 2 s.
    void Initialize(float amplitude, float phase);
    // Turns, swings, and sits at BasePosition + (swing, 0).
    void Update(float dt) override;

    const tarvel2d::CosChanger& Mover() const { return mover_; }
    tarvel2d::Vector2 BasePosition() const { return basePosition_; }

private:
    tarvel2d::CosChanger mover_;
    tarvel2d::Vector2 basePosition_;
};

} // namespace lumbrix
