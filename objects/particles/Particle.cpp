/*
 * Sprites that show one chosen frame of their system's image and keep only a weak link back to
 * that system. Removing one from its parent hands it to the system, which drops it from its lists
 * for good.
 */
#include "objects/particles/Particle.h"

#include "objects/particles/ParticleSystem.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

std::shared_ptr<tarvel2d::ITexture> Particle::ClipTexture(const std::shared_ptr<const tarvel2d::IMovieClipData>& clip) {
    // The clip constructor calls this in its base initialiser, so a null clip fails here, before
    // anything is dereferenced.
    if (!clip)
        throw tarvel2d::ArgumentNullException("clip");
    return clip->Texture();
}

Particle::Particle(std::shared_ptr<const tarvel2d::ISpriteData> sprite)
    : MultiframeSprite(std::move(sprite)) {}

Particle::Particle(std::shared_ptr<const tarvel2d::IMovieClipData> clip) : MultiframeSprite(ClipTexture(clip)) {
    // The base is first built from the clip's texture; only then is the clip handed to ResetData.
    ResetData(std::move(clip));
}

void Particle::ShowFrame(int frame) {
    if (frame < 0 || frame >= TotalFrames())
        throw tarvel2d::ArgumentOutOfRangeException("frame", frame,
                                                    "The frame must be below the number of frames.");
    frame_ = frame;
    MarkFrameStale();
}

tarvel2d::Rectangle Particle::GetTileRectangle() const {
    // Falls back to the base rectangle when the frame is outside the list, for example when there
    // are no frames.
    if (frame_ < 0 || frame_ >= TotalFrames())
        return MultiframeSprite::GetTileRectangle();
    return Frames()[static_cast<std::size_t>(frame_)].Rect;
}

void Particle::RemoveFromParent() {
    // The system's list may hold the last reference to this particle.
    std::shared_ptr<tarvel2d::Node> self = weak_from_this().lock();
    // If the system is already gone, this step is skipped and only the plain node removal below
    // runs.
    if (std::shared_ptr<ParticleSystem> system = System())
        system->RemoveParticle(*this);
    // A particle its system no longer holds may still sit under another parent.
    if (Parent() != nullptr)
        MultiframeSprite::RemoveFromParent();
}

} // namespace lumbrix
