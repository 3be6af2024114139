#include "objects/particles/LevelParticles.h"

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
    if (!level.IsBlack()) {
        FlySystem = ParticleSystem::Make<ParticleSystem>(
            std::shared_ptr<const ISpriteData>(engine.LoadSpriteData("common/McFly")));
        if (chapter == 6)
            FlySystem->SetColor(LumbrixConstants::Green);
        const char* grassClip = chapter == 5       ? "newFriend/McGrass_7"
                                : chapter == 6     ? "chapter6/McGrass_6"
                                : chapter == 4     ? "chapter5/McGrass_5"
                                : level.IsWhite()  ? "chapter4/McWhiteGrass"
                                                   : "common/McTotalGrass";
        Grass = ParticleSystem::Make<ParticleSystem>(
            std::shared_ptr<const IMovieClipData>(engine.LoadMovieClipData(grassClip)));
        // The level updates the grass itself, in its place in the frame.
        Grass->SetIsUpdating(false);
    }
    EnergySystem = ParticleSystem::Make<ParticleSystem>(
        std::shared_ptr<const ISpriteData>(engine.LoadSpriteData("common/McEnergyBall")));
}

void LevelParticles::MakeAfterBuild(Tarvel2DGame& engine, const LevelScene& level) {
    const char* dust = level.IsWhite() ? "chapter4/McDustWhite" : "common/McDust";
    Dust = ParticleSystem::Make<ParticleSystem>(std::shared_ptr<const ISpriteData>(engine.LoadSpriteData(dust)));
    GroundFallSystem = ParticleSystem::Make<GroundFall>(level);
}

const LevelParticles& LevelParticles::Of(const LevelScene& level) {
    static const LevelParticles none;
    const std::shared_ptr<LevelParticles> found = level.Registry().One<LevelParticles>();
    return found ? *found : none;
}

} // namespace lumbrix
