#pragma once

#include "objects/particles/Particle.h"

#include "engine/animation/MultiframeSprite.h"
#include "engine/content/IMovieClipData.h"
#include "engine/content/ISpriteData.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix {

// A node that owns a pool of particles over its image and shows the live ones as its children; the
// system's own image is never drawn. A particle hidden by its user goes back to the pool at the end
// of the next update and is handed out again by AddOrGetInvisible, last pooled first.
//
// Make systems with Make: construction sets the image and the defaults, Init (virtual) then makes
// the first particles and runs the subclass's own set-up.
class ParticleSystem : public tarvel2d::MultiframeSprite {
public:
    using ParticleList = std::vector<std::shared_ptr<Particle>>;

    template <class T, class... Args> static std::shared_ptr<T> Make(Args&&... args) {
        auto system = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<ParticleSystem&>(*system).Init();
        return system;
    }

    // Over every frame of the clip; Init adds count particles.
    explicit ParticleSystem(std::shared_ptr<const tarvel2d::IMovieClipData> clip, int count = 0);
    // One frame; Init adds count particles.
    explicit ParticleSystem(std::shared_ptr<const tarvel2d::ISpriteData> sprite, int count = 0);

    // The particles given at construction.
    virtual void Init();

    // count new particles at (0, 0), each with a random frame.
    void AddParticles(int count);
    // A new live particle showing the frame; ArgumentOutOfRangeException naming "frame" unless the
    // frame is below the number of frames, and then nothing is added.
    std::shared_ptr<Particle> AddParticleWithFrame(int frame);
    // A new live particle with a random frame.
    std::shared_ptr<Particle> AddParticle();
    // The last pooled particle made live again, or a new one.
    std::shared_ptr<Particle> AddOrGetInvisible();
    // A pooled (or hidden live) particle made live and visible again, then OnShowParticle.
    void SetParticleVisible(const std::shared_ptr<Particle>& particle);
    void ShowAllParticles();
    // Every live particle becomes invisible; they are pooled at the next update that runs.
    void HideAllParticles();
    // Out of the system for good; a particle it does not hold is left alone.
    void RemoveParticle(Particle& particle);

    void Update(float dt) override;
    void DrawSprite(tarvel2d::VisualState& state, tarvel2d::Color color) override {}
    void BeginDraw(tarvel2d::VisualState& state) override {}

    // Pooled: hidden and not children.
    const ParticleList& HiddenParticles() const { return hidden_; }
    // Scratch list of one update; empty outside it.
    const ParticleList& RecycleQueue() const { return recycle_; }
    // In use, each a child of the system at layer 0.
    const ParticleList& LiveParticles() const { return live_; }
    // While set, Update does nothing at all.
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    // The image the particles show: a clip, or else one sprite frame.
    const std::shared_ptr<const tarvel2d::IMovieClipData>& ClipData() const { return clip_; }
    const std::shared_ptr<const tarvel2d::ISpriteData>& SpriteSource() const { return sprite_; }

protected:
    virtual void OnShowParticle(Particle& particle) {}
    // A new particle over the system's image that copies the system's blend mode.
    virtual std::shared_ptr<Particle> CreateParticle();
    virtual void UpdateParticleTime(Particle& particle, float dt) {}

    // A new particle of type T over the system's image (clip or sprite), pointing back at the
    // system; nothing else is set.
    template <class T> std::shared_ptr<T> NewParticle() {
        std::shared_ptr<T> particle = clip_ ? std::make_shared<T>(clip_) : std::make_shared<T>(sprite_);
        particle->SetSystem(std::static_pointer_cast<ParticleSystem>(shared_from_this()));
        return particle;
    }
    // Images by content path ("group/name") through the running game's loader; a missing name fails
    // there, naming it.
    static std::shared_ptr<const tarvel2d::ISpriteData> LoadSprite(const std::string& name);
    static std::shared_ptr<const tarvel2d::IMovieClipData> LoadClip(const std::string& name);
    // Uniform in [0, TotalFrames()); 0 without frames.
    int RandomFrame() const;

private:
    // Registers the particle's image at the system's anchor point.
    void AnchorParticle(Particle& particle, int frame) const;
    // The pooled particle made live, visible and shown afresh.
    void Revive(std::shared_ptr<Particle> particle);
    void MakeLive(const std::shared_ptr<Particle>& particle);
    bool TakeFromLive(const Particle& particle);

    std::shared_ptr<const tarvel2d::IMovieClipData> clip_;
    std::shared_ptr<const tarvel2d::ISpriteData> sprite_;
    ParticleList hidden_;
    ParticleList recycle_;
    ParticleList live_;
    int initialCount_ = 0;
    bool paused_ = false;
};

} // namespace lumbrix
