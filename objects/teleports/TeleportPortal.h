#pragma once

#include "objects/particles/ParticleSystem.h"

#include <memory>

namespace lumbrix {

class Portal;

// The dark copy of a teleport's ring: five particles that each take the place and size of the
// source portal's spark of the same index. Make it with ParticleSystem::Make.
class TeleportPortal : public ParticleSystem {
public:
    static constexpr int PartCount = 5;

    // Over the sprite "common/McTeleportPartBlack" through the running game.
    explicit TeleportPortal(std::shared_ptr<Portal> source);
    // Over the given sprite: for a copy made without a running game's content.
    TeleportPortal(std::shared_ptr<Portal> source, std::shared_ptr<const tarvel2d::ISpriteData> sprite);

    void Update(float dt) override;

    // None once the portal is gone.
    std::shared_ptr<Portal> Source() const { return source_.lock(); }

private:
    std::weak_ptr<Portal> source_;
};

} // namespace lumbrix
