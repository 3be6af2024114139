#pragma once

#include "world/BodyClip.h"

#include <memory>

namespace lumbrix {

class Explosion;

// A breakable block: it shatters into grey smoke when a hero starts touching it, or when a solved
// contact pushes on it with a normal impulse above 7.0 (the first contact point only). It breaks
// once and the block goes shortly after.
class DestroyOnHitClip : public BodyClip {
public:
    // Newton-seconds a solved contact may push without breaking the block.
    static constexpr float BreakImpulse = 7.0f;

    using BodyClip::BodyClip;
    ~DestroyOnHitClip() override;

    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override;
    void PostSolvePointImpulse(b2Body* other, b2Contact* contact, const b2ContactImpulse* impulses) override;

    // The statistic, a sound, the smoke and the block's removal; once. how says what broke it.
    void Explode(const std::string& how);

    bool Broken() const { return broken_; }
    // None before the break or in a level built without a running game's content.
    const std::shared_ptr<Explosion>& Smoke() const { return smoke_; }

private:
    void MakeSmoke();

    std::shared_ptr<Explosion> smoke_;
    bool broken_ = false;
};

} // namespace lumbrix
