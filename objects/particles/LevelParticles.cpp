/*
 * Builds a level's shared particle systems in two stages and looks them up again. MakeForBuild
 * runs while the level is being built and makes the flies, grass and energy that objects fill.
 * MakeAfterBuild adds the dust and the ground's crumbs once the level stands. Of finds the set
 * through the level's registry, or returns one empty set that every caller shares.
 */
#include "objects/particles/LevelParticles.h"

#include "config/ChapterStyle.h"
#include "config/LumbrixConstants.h"
#include "engine/Tarvel2DGame.h"
#include "objects/particles/GroundFall.h"
#include "objects/particles/ParticleSystem.h"
#include "world/LevelScene.h"
#include "world/scene/LevelRegistry.h"

namespace lumbrix {

using namespace tarvel2d;

void LevelParticles::MakeForBuild(Tarvel2DGame& engine, const LevelScene& level) {
    const int32_t chapter = level.ChapterIndex();
    // Black levels get neither flies nor grass; every other style gets both.
    if (!level.IsBlack()) {
        FlySystem = ParticleSystem::Make<ParticleSystem>(
            std::shared_ptr<const ISpriteData>(engine.LoadSpriteData("common/McFly")));
        if (chapter == Chapters::Bonus)
            FlySystem->SetColor(LumbrixConstants::Green);
        // The chapter tests come before the white test, so a white level of Chapters::Last still
        // gets "McGrass_5".
        const std::string grassClip = chapter == Chapters::NewFriend ? ChapterStyle::Art(chapter, "McGrass_7")
                                      : chapter == Chapters::Bonus   ? ChapterStyle::Art(chapter, "McGrass_6")
                                      : chapter == Chapters::Last    ? ChapterStyle::Art(chapter, "McGrass_5")
                                      : level.IsWhite()              ? ChapterStyle::Art(chapter, "McWhiteGrass")
                                                                     : std::string("common/McTotalGrass");
        Grass = ParticleSystem::Make<ParticleSystem>(
            std::shared_ptr<const IMovieClipData>(engine.LoadMovieClipData(grassClip)));
        // The level updates the grass itself, in its place in the frame.
        Grass->SetIsUpdating(false);
    }
    // Energy is made in every style, black included.
    EnergySystem = ParticleSystem::Make<ParticleSystem>(
        std::shared_ptr<const ISpriteData>(engine.LoadSpriteData("common/McEnergyBall")));
}

void LevelParticles::MakeAfterBuild(Tarvel2DGame& engine, const LevelScene& level) {
    // Every white level uses the White chapter's dust art, whatever chapter it belongs to.
    const std::string dust = level.IsWhite() ? ChapterStyle::Art(Chapters::White, "McDustWhite") : "common/McDust";
    Dust = ParticleSystem::Make<ParticleSystem>(std::shared_ptr<const ISpriteData>(engine.LoadSpriteData(dust)));
    GroundFallSystem = ParticleSystem::Make<GroundFall>(level);
}

const LevelParticles& LevelParticles::Of(const LevelScene& level) {
    // A function-local static: every system is null and WeatherKind is "none", and the reference
    // stays good for the whole run.
    static const LevelParticles none;
    const std::shared_ptr<LevelParticles> found = level.Registry().One<LevelParticles>();
    // Callers still have to test each system for null, because the empty set is returned whenever
    // nothing was registered.
    return found ? *found : none;
}

} // namespace lumbrix
