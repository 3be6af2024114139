#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/EventSender.h"

namespace lumbrix {

// A fixed point a movable rope's start can occupy: a static sensor circle of 20 pixels with its
// sprite, lit while the rope on it is free.
class SnotPoint : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
    ~SnotPoint() override;

    // The factory's path for a body an item's processors made: the body leaves the world and the
    // point is made at its place.
    void CreateOnBody(b2Body* body);
    // Makes the point's body at the position (physics units), joins the level's rope points and
    // shows the sprite. A position that is not finite is an InvalidDataException.
    void Create(tarvel2d::Vector2 position);
    void Update(float dt) override;
    void UpdatePosition() override;

    tarvel2d::EventSender<>& Released() { return released_; }
    bool Lit() const { return lit_; }
    void SetLit(bool lit) { lit_ = lit; }
    bool Occupied() const { return occupied_; }
    void SetOccupied(bool occupied) { occupied_ = occupied; }
    const std::shared_ptr<tarvel2d::Node>& Sprite() const { return sprite_; }

private:
    tarvel2d::EventSender<> released_;
    std::shared_ptr<tarvel2d::Node> sprite_;
    bool lit_ = true;
    bool occupied_ = false;
};

} // namespace lumbrix
