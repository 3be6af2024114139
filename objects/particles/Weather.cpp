/*
 * Picks at most one weather system from a level's chapter and style, fills it with particles, and
 * returns it together with its kind name, background flag, layer and count.
 */
#include "objects/particles/Weather.h"

#include "config/ChapterStyle.h"
#include "objects/particles/BlackFall.h"
#include "objects/particles/BlueLights.h"
#include "objects/particles/LastParticles.h"
#include "objects/particles/SnowFall.h"
#include "objects/particles/ValentineFall.h"
#include "objects/particles/WhiteSnow.h"

#include "world/LevelScene.h"

namespace lumbrix {

namespace {

Weather WeatherFill(std::shared_ptr<GravityParticleSystem> system, std::string kind, bool inBackground,
                    int layer, int count) {
    // The particles are spread between the system's bounds before the Weather value is returned.
    system->CreateBetweenBounds(count);
    Weather weather;
    weather.System = std::move(system);
    weather.Kind = std::move(kind);
    weather.InBackground = inBackground;
    weather.Layer = layer;
    weather.Count = count;
    return weather;
}

} // namespace

Weather Weather::Create(const LevelScene& level, tarvel2d::Vector2 levelSize) {
    return Create(level.ChapterIndex(), level.IsBlack(), level.IsWhite(), levelSize);
}

Weather Weather::Create(int chapter, bool isBlack, bool isWhite, tarvel2d::Vector2 levelSize) {
    // Bonus levels get an empty Weather with no system.
    if (chapter == Chapters::Bonus)
        return {};
    // The tests run in order, so white beats the Snowy chapter, and the Snowy chapter beats black.
    // For example, a black Snowy level gets SnowFall.
    if (isWhite)
        return WeatherFill(ParticleSystem::Make<WhiteSnow>(), "WhiteSnow", false, -1, 40);
    if (chapter == Chapters::Snowy)
        return WeatherFill(ParticleSystem::Make<SnowFall>(), "SnowFall", false, 11, 40);
    if (isBlack)
        return WeatherFill(ParticleSystem::Make<BlueLights>(), "BlueLights", true, -9, 20);
    if (chapter == Chapters::Last)
        return WeatherFill(ParticleSystem::Make<LastParticles>(), "LastParticles", false, 11, 40);
    if (chapter == Chapters::NewFriend)
        return WeatherFill(ParticleSystem::Make<ValentineFall>(levelSize), "ValentineFall", false, -2, 25);
    // Every remaining case gets BlackFall.
    return WeatherFill(ParticleSystem::Make<BlackFall>(), "BlackFall", false, -2, 40);
}

} // namespace lumbrix
