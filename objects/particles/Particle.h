#pragma once

#include "engine/animation/MultiframeSprite.h"
#include "engine/content/IMovieClipData.h"
#include "engine/content/ISpriteData.h"

#include <memory>

namespace lumbrix {

class ParticleSystem;

// One sprite of a particle system, showing one frame of the system's image. Taking it out of its
// parent takes it out of its system for good: it is never reused.
class Particle : public tarvel2d::MultiframeSprite {
public:
    explicit Particle(std::shared_ptr<const tarvel2d::ISpriteData> sprite);
    explicit Particle(std::shared_ptr<const tarvel2d::IMovieClipData> clip);

    // The clip's texture; ArgumentNullException without a clip.
    static std::shared_ptr<tarvel2d::ITexture> ClipTexture(const std::shared_ptr<const tarvel2d::IMovieClipData>& clip);

    // None once the system is gone.
    std::shared_ptr<ParticleSystem> System() const { return system_.lock(); }
    void SetSystem(const std::shared_ptr<ParticleSystem>& system) { system_ = system; }

    int Frame() const { return frame_; }
    // ArgumentOutOfRangeException naming "frame" outside the frame list.
    void ShowFrame(int frame);
    tarvel2d::Rectangle GetTileRectangle() const override;

    // Hands the particle to its system's RemoveParticle; a particle without a system leaves its
    // parent as any node does.
    void RemoveFromParent() override;

private:
    // The system owns its particles; a particle only points back.
    std::weak_ptr<ParticleSystem> system_;
    int frame_ = 0;
};

} // namespace lumbrix
