#pragma once

#include <memory>

namespace lumbrix {

class Explosion;
class HeroBodyClip;
class LevelScene;

// The spike death: the hero's container shakes for 0.3 s, then a burst of smoke takes its place and
// the hero fades away.
class HeroExplosion : public std::enable_shared_from_this<HeroExplosion> {
public:
    HeroExplosion(const std::shared_ptr<HeroBodyClip>& hero, LevelScene& game);

    // Makes the body static and starts the shake; DoExplode follows on its own.
    static std::shared_ptr<HeroExplosion> Explode(const std::shared_ptr<HeroBodyClip>& hero,
                                                  LevelScene& game);
    // The burst at the container, then the hero's own fade.
    void DoExplode();

    const std::shared_ptr<Explosion>& Burst() const { return burst_; }

    static constexpr int ShakeSteps = 15;
    static constexpr float ShakeStepTime = 0.02f;

private:
    void Start();

    std::weak_ptr<HeroBodyClip> hero_;
    LevelScene* game_;
    std::shared_ptr<Explosion> burst_;
};

} // namespace lumbrix
