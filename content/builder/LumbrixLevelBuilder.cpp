/*
 * A level builder for the game that adds its own item processors, chooses view types by chapter
 * and mode, and steps the physics world. GetViewType, AddAlphaBackground and Update all reach the
 * running game through GetGame. GetGame throws when the builder's game is not a LumbrixGame, so
 * these calls only work during a running level.
 */
#include "content/builder/LumbrixLevelBuilder.h"

#include "content/builder/FakeProcessor.h"
#include "content/builder/ForegroundProcessor.h"
#include "content/builder/ItemValues.h"
#include "content/builder/LightPointProcessor.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"
#include "level/LumbrixGame.h"
#include "level/physics/Box2DConfig.h"
#include "level/physics/StepSettings.h"
#include "objects/plasticine/PlasticineProcessor.h"
#include "objects/scenery/plants/LianaProcessor.h"
#include "level/ropes/BackSnotProcessor.h"
#include "level/ropes/BridgeSnotProcessor.h"
#include "level/ropes/SnotProcessor.h"
#include "level/ropes/StrongSnotProcessor.h"
#include "level/ropes/TrampolineSnotProcessor.h"
#include "level/ropes/VariableSnotProcessor.h"

#include <algorithm>

namespace lumbrix {

LumbrixLevelBuilder::LumbrixLevelBuilder(GameBase& game) : LevelBuilderBase(game) {}

LumbrixGame& LumbrixLevelBuilder::GetGame() const {
    // dynamic_cast gives null for any other GameBase type, and that case is turned into an
    // exception.
    auto* game = dynamic_cast<LumbrixGame*>(&Game());
    if (game == nullptr)
        throw tarvel2d::InvalidCastException("The game's level builder needs a running level (LumbrixGame).");
    return *game;
}

void LumbrixLevelBuilder::AddProcessors() {
    // The base processors are added first, then the game's own.
    LevelBuilderBase::AddProcessors();
    AddProcessor(std::make_shared<PlasticineProcessor>("plasticine", this));
    AddProcessor(std::make_shared<SnotProcessor>("snot", this, 1.6f));
    // This value follows the physics config: it is Config().Scale times 100. The other processors
    // get fixed numbers.
    AddProcessor(std::make_shared<BackSnotProcessor>("backSnot", this, Config().Scale * 100.0f));
    AddProcessor(std::make_shared<StrongSnotProcessor>("strongSnot", this, 0.6666667f));
    AddProcessor(std::make_shared<BridgeSnotProcessor>("bridgeSnot", this, 0.8333333f));
    AddProcessor(std::make_shared<VariableSnotProcessor>("variableSnot", this, 1.6f));
    // The trampoline processor is given no key name here, unlike the others.
    AddProcessor(std::make_shared<TrampolineSnotProcessor>(this));
    AddProcessor(std::make_shared<LightPointProcessor>("lightPoint", this));
    AddProcessor(std::make_shared<ForegroundProcessor>("foreground", this));
    AddProcessor(std::make_shared<LianaProcessor>("liana", this));
    AddProcessor(std::make_shared<FakeProcessor>("hint", this));
}

std::optional<std::string> LumbrixLevelBuilder::GetViewType(const Hashtable& config) const {
    std::optional<std::string> view = LevelBuilderBase::GetViewType(config);
    LumbrixGame& game = GetGame();
    // In chapter index 5, a view with a "_7" entry in the catalog uses that entry, so "Stone"
    // becomes "Stone_7" when it exists. This check comes first, so it wins over blackViewType.
    if (game.ChapterIndex() == 5 && view && ClipCatalog::Find(*view + "_7"))
        return *view + "_7";
    // In black mode, blackViewType replaces the view, even when the base builder found none.
    if (game.IsBlack() && config.ContainsKey("blackViewType"))
        return ItemValues::String(config, "blackViewType");
    return view;
}

void LumbrixLevelBuilder::AddAlphaBackground(const std::shared_ptr<tarvel2d::Node>& node) {
    GetGame().BackgroundLayer()->AddChild(node, 0);
}

void LumbrixLevelBuilder::Update(float dt) {
    // Chapter index 5 writes the global step settings and takes a single step, with dt capped at
    // 0.04 s.
    if (GetGame().ChapterIndex() == 5) {
        StepSettings& settings = StepSettings::Global();
        settings.VelocityIterations = 16;
        settings.PositionIterations = 20;
        // The settings are global and are not restored here, so they stay in force for later
        // steps.
        settings.ContinuousPhysics = true;
        World().Step(std::min(dt, 0.04f) * TimeScale());
    } else {
        // Otherwise the capped, time-scaled dt is split into two equal steps. For example, with dt
        // 0.02, a MaxStep above it and TimeScale 1, the world takes two steps of 0.01.
        const float step = std::min(dt, MaxStep()) * TimeScale() * 0.5f;
        World().Step(step);
        World().Step(step);
    }
    // The body updater runs after the physics step and gets the unscaled dt.
    BodyUpdater().Update(dt);
}

} // namespace lumbrix
