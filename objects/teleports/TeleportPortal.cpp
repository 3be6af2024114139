/*
 * Drives a particle system whose particles copy a source Portal's live sparks. Each frame, after
 * the base update, it gives each of its own particles the position and uniform x-scale of the
 * source's spark at the same index. The source is held weakly, so once the portal is freed nothing
 * is copied.
 */
#include "objects/teleports/TeleportPortal.h"

#include "objects/particles/Portal.h"

#include <algorithm>

namespace lumbrix {

TeleportPortal::TeleportPortal(std::shared_ptr<Portal> source)
    : TeleportPortal(std::move(source), LoadSprite("common/McTeleportPartBlack")) {}

TeleportPortal::TeleportPortal(std::shared_ptr<Portal> source,
                               std::shared_ptr<const tarvel2d::ISpriteData> sprite)
    : ParticleSystem(std::move(sprite), PartCount), source_(std::move(source)) {}

void TeleportPortal::Update(float dt) {
    ParticleSystem::Update(dt);
    std::shared_ptr<Portal> source = source_.lock();
    if (!source)
        return;
    // Copies, since a spark may be pooled during the walk.
    const ParticleList sparks = source->LiveParticles();
    const ParticleList mine = LiveParticles();
    // Only as many are copied as all three limits allow: with 3 live sparks and 5 own particles,
    // indices 0 to 2 follow the sparks and the rest keep what the base update gave them.
    const std::size_t count = std::min({sparks.size(), mine.size(), static_cast<std::size_t>(PartCount)});
    for (std::size_t i = 0; i < count; ++i) {
        mine[i]->SetPosition(sparks[i]->Position());
        const float scale = sparks[i]->ScaleX();
        mine[i]->SetScaleVec({scale, scale});
    }
}

} // namespace lumbrix
