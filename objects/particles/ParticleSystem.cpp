/*
 * Pools particles over one clip or sprite. Live particles sit in live_ and are the system's
 * children at layer 0. Hidden ones wait in hidden_ and are not children. Make constructs the
 * system, then Init adds the first particles. Each new particle is created, given its frame,
 * anchored, and made live, in that order. Update runs UpdateParticleTime on every live particle
 * and moves the invisible ones to the pool. AddOrGetInvisible, Revive and SetParticleVisible bring
 * pooled particles back.
 */
#include "objects/particles/ParticleSystem.h"

#include "objects/particles/Particle.h"

#include "engine/Tarvel2DGame.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"

#include <algorithm>

namespace lumbrix {

namespace {

// Checked here because the sprite goes straight into the MultiframeSprite base, which is built
// before the constructor body runs.
const std::shared_ptr<const tarvel2d::ISpriteData>&
CheckedParticleSprite(const std::shared_ptr<const tarvel2d::ISpriteData>& sprite) {
    if (!sprite)
        throw tarvel2d::ArgumentNullException("sprite");
    return sprite;
}

// Divides with a zero size left as it is: a frame of no size has nothing to register.
float ParticleOver(float value, float size) {
    // For example, ParticleOver(20, 40) gives 0.5, while ParticleOver(20, 0) gives 20 unchanged.
    return size != 0.0f ? value / size : value;
}

} // namespace

ParticleSystem::ParticleSystem(std::shared_ptr<const tarvel2d::IMovieClipData> clip, int count)
    : MultiframeSprite(Particle::ClipTexture(clip)), clip_(clip), initialCount_(count) {
    ResetData(std::move(clip));
}

ParticleSystem::ParticleSystem(std::shared_ptr<const tarvel2d::ISpriteData> sprite, int count)
    : MultiframeSprite(CheckedParticleSprite(sprite)), sprite_(sprite), initialCount_(count) {}

void ParticleSystem::Init() {
    // Subclasses such as Portal call this first, so the particles from initialCount_ exist before
    // their own set-up.
    AddParticles(initialCount_);
}

namespace {

tarvel2d::Tarvel2DGame& ParticleRunningGame() {
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    // LoadSprite and LoadClip, and so every constructor that uses them, need a running game;
    // without one they throw InvalidOperationException.
    if (game == nullptr)
        throw tarvel2d::InvalidOperationException(
            "Particle images are loaded through the game, which is not running.");
    return *game;
}

} // namespace

std::shared_ptr<const tarvel2d::ISpriteData> ParticleSystem::LoadSprite(const std::string& name) {
    return ParticleRunningGame().LoadSpriteData(name);
}

std::shared_ptr<const tarvel2d::IMovieClipData> ParticleSystem::LoadClip(const std::string& name) {
    return ParticleRunningGame().LoadMovieClipData(name);
}

int ParticleSystem::RandomFrame() const {
    return tarvel2d::Maths::Next(TotalFrames());
}

void ParticleSystem::AddParticles(int count) {
    // A count of zero or less adds nothing.
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<Particle> particle = AddParticleWithFrame(RandomFrame());
        // Each new particle starts at the system's own origin.
        particle->SetPosition({0.0f, 0.0f});
    }
}

std::shared_ptr<Particle> ParticleSystem::AddParticleWithFrame(int frame) {
    // The frame is checked before a particle is created, so a bad frame leaves the lists
    // untouched.
    if (frame < 0 || frame >= TotalFrames())
        throw tarvel2d::ArgumentOutOfRangeException("frame", frame,
                                                    "The frame must be below the number of frames.");
    std::shared_ptr<Particle> particle = CreateParticle();
    particle->ShowFrame(frame);
    // The anchor depends on the frame's offset, so it is set after ShowFrame.
    AnchorParticle(*particle, frame);
    MakeLive(particle);
    return particle;
}

std::shared_ptr<Particle> ParticleSystem::AddParticle() {
    return AddParticleWithFrame(RandomFrame());
}

std::shared_ptr<Particle> ParticleSystem::AddOrGetInvisible() {
    if (hidden_.empty())
        return AddParticle();
    // The last pooled particle is taken first; Revive then removes it from hidden_ through
    // SetParticleVisible.
    std::shared_ptr<Particle> particle = hidden_.back();
    Revive(particle);
    return particle;
}

void ParticleSystem::SetParticleVisible(const std::shared_ptr<Particle>& shown) {
    // A copy: the argument may be the very slot of the pool that is erased below.
    std::shared_ptr<Particle> particle = shown;
    // A null or already visible particle does nothing. This is why Revive hides a particle first.
    if (!particle || particle->Visible())
        return;
    // Callers take the particle from the back of the pool; searching from there finds it at once
    // and never takes another particle out in its place.
    auto pooled = std::find(hidden_.rbegin(), hidden_.rend(), particle);
    if (pooled != hidden_.rend()) {
        // std::next(pooled).base() turns the reverse iterator into the forward iterator for the
        // same element.
        hidden_.erase(std::next(pooled).base());
        MakeLive(particle);
    } else if (std::find(live_.begin(), live_.end(), particle) == live_.end()) {
        return; // not one of ours
    }
    particle->SetVisible(true);
    OnShowParticle(*particle);
}

void ParticleSystem::ShowAllParticles() {
    // Each Revive removes the back entry, so the loop ends once the pool is empty.
    while (!hidden_.empty())
        Revive(hidden_.back());
}

void ParticleSystem::HideAllParticles() {
    // They stay live, and stay children, until an Update runs that is not paused.
    for (const std::shared_ptr<Particle>& particle : live_)
        particle->SetVisible(false);
}

void ParticleSystem::RemoveParticle(Particle& particle) {
    // Matching is by address. A particle found in neither list leaves both lists unchanged.
    TakeFromLive(particle);
    auto pooled = std::find_if(hidden_.begin(), hidden_.end(),
                               [&](const std::shared_ptr<Particle>& p) { return p.get() == &particle; });
    if (pooled != hidden_.end())
        hidden_.erase(pooled);
}

void ParticleSystem::Update(float dt) {
    // A paused system also skips the base sprite's update.
    if (paused_)
        return;
    MultiframeSprite::Update(dt);
    recycle_.clear();
    // By index with the particle held: an override may add or remove particles while it runs.
    for (std::size_t i = 0; i < live_.size(); ++i) {
        std::shared_ptr<Particle> particle = live_[i];
        UpdateParticleTime(*particle, dt);
        if (!particle->Visible())
            recycle_.push_back(std::move(particle));
    }
    for (const std::shared_ptr<Particle>& particle : recycle_) {
        // TakeFromLive returns false if an override already removed the particle, and then it is
        // not pooled.
        if (TakeFromLive(*particle))
            hidden_.push_back(particle);
    }
    recycle_.clear();
}

std::shared_ptr<Particle> ParticleSystem::CreateParticle() {
    std::shared_ptr<Particle> particle = NewParticle<Particle>();
    tarvel2d::SpriteBatchProperties properties = particle->SpriteBatchProperties();
    // For example, Portal's Additive blend mode reaches each spark this way.
    properties.BlendMode = SpriteBatchProperties().BlendMode;
    particle->SetSpriteBatchProperties(properties);
    return particle;
}

void ParticleSystem::AnchorParticle(Particle& particle, int frame) const {
    tarvel2d::Vector2 size = particle.Size();
    tarvel2d::Vector2 hang;
    if (clip_) {
        const tarvel2d::FrameData& data = Frames()[static_cast<std::size_t>(frame)];
        // With a clip, the point is the anchor plus the frame's offset, scaled to pixels by the
        // clip's size and scale. With a sprite, it is the anchor times the system's size. For a 40
        // by 40 system anchored at (0.5, 0.5) and a 40 by 40 particle, hang is (20, 20) and the
        // particle's anchor becomes (0.5, 0.5).
        hang = (Anchor() + data.Offset) * clip_->Size() * clip_->Scale();
    } else {
        hang = Anchor() * Size();
    }
    particle.SetAnchor({ParticleOver(hang.X, size.X), ParticleOver(hang.Y, size.Y)});
}

void ParticleSystem::Revive(std::shared_ptr<Particle> particle) {
    // A pooled particle someone made visible by hand would otherwise stay in the pool for ever.
    particle->SetVisible(false);
    SetParticleVisible(particle);
}

void ParticleSystem::MakeLive(const std::shared_ptr<Particle>& particle) {
    live_.push_back(particle);
    AddChild(particle, 0);
}

bool ParticleSystem::TakeFromLive(const Particle& particle) {
    auto live = std::find_if(live_.begin(), live_.end(),
                             [&](const std::shared_ptr<Particle>& p) { return p.get() == &particle; });
    if (live == live_.end())
        return false;
    // held keeps the particle alive across the erase. It is only removed as a child if this system
    // is still its parent.
    std::shared_ptr<Particle> held = *live;
    live_.erase(live);
    if (held->Parent() == this)
        RemoveChild(held);
    return true;
}

} // namespace lumbrix
