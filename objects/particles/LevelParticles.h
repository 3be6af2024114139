#pragma once

#include <memory>
#include <string>

namespace tarvel2d {
class Tarvel2DGame;
} // namespace tarvel2d

namespace lumbrix {

class GravityParticleSystem;
class GroundFall;
class LevelScene;
class ParticleSystem;

// The particle systems a running level shares with its objects, found through the level's registry.
// Without a running engine game a level has none: every system is null.
struct LevelParticles {
    // Flies and grass are not made in the black style.
    std::shared_ptr<ParticleSystem> FlySystem;
    std::shared_ptr<ParticleSystem> Grass;
    std::shared_ptr<ParticleSystem> EnergySystem;
    std::shared_ptr<ParticleSystem> Dust;
    std::shared_ptr<GroundFall> GroundFallSystem;
    std::shared_ptr<GravityParticleSystem> Weather;
    // The class name of the weather, or "none".
    std::string WeatherKind = "none";

    // The flies, the grass and the energy, which objects fill while the level is built.
    void MakeForBuild(tarvel2d::Tarvel2DGame& engine, const LevelScene& level);
    // The dust and the ground's crumbs, made once the level stands.
    void MakeAfterBuild(tarvel2d::Tarvel2DGame& engine, const LevelScene& level);

    // The level's systems, or a set of none when it has not registered any.
    static const LevelParticles& Of(const LevelScene& level);
};

} // namespace lumbrix
