/*
 * Specializes the level builder for the game. Each builder gets the registered processors after
 * the base ones, views change with chapter and style, and each frame steps the world by the
 * chapter's rules before updating the objects. GetGame and Site both require the host to have a
 * running level.
 */
#include "world/builder/LumbrixLevelBuilder.h"

#include "config/ChapterStyle.h"
#include "world/builder/ItemValues.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/util/Exceptions.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/StepSettings.h"
#include "world/scene/LevelHost.h"
#include "world/scene/LevelSite.h"

#include <algorithm>
#include <vector>

namespace lumbrix {

LumbrixLevelBuilder::LumbrixLevelBuilder(LevelHost& host) : LevelBuilderBase(host) {}

namespace {

// Shared null check for GetGame and Site: a host with no running level gives an
// InvalidCastException.
void NeedRunningLevel(const void* level) {
    if (level == nullptr)
        throw tarvel2d::InvalidCastException("The game's level builder needs a running level (LumbrixGame).");
}

} // namespace

LevelScene& LumbrixLevelBuilder::GetGame() const {
    LevelScene* game = Host().RunningLevel();
    NeedRunningLevel(game);
    return *game;
}

LevelSite& LumbrixLevelBuilder::Site() const {
    LevelSite* site = Host().RunningSite();
    NeedRunningLevel(site);
    return *site;
}

namespace {

// Empty until the program registers the game's kinds (RegisterKinds, game/ProcessorKinds.cpp).
std::vector<LumbrixLevelBuilder::ProcessorMaker>& ProcessorMakers() {
    // There is one registry for the whole process, so every builder made after a registration gets
    // that processor.
    static std::vector<LumbrixLevelBuilder::ProcessorMaker> makers;
    return makers;
}

} // namespace

void LumbrixLevelBuilder::AddProcessors() {
    LevelBuilderBase::AddProcessors();
    // Each maker is passed this builder, so the processor it returns is tied to this builder.
    for (const ProcessorMaker& maker : ProcessorMakers())
        AddProcessor(maker(this));
}

void LumbrixLevelBuilder::RegisterProcessor(ProcessorMaker maker) {
    ProcessorMakers().push_back(std::move(maker));
}

std::optional<std::string> LumbrixLevelBuilder::GetViewType(const Hashtable& config) const {
    std::optional<std::string> view = LevelBuilderBase::GetViewType(config);
    LevelSite& game = Site();
    // For example, in chapter NewFriend the view "tree" becomes "tree_7" only if the catalog finds
    // that name. This check comes before the black style check.
    if (game.ChapterIndex() == Chapters::NewFriend && view && ClipCatalog::Find(*view + "_7"))
        return *view + "_7";
    if (game.IsBlack() && config.ContainsKey("blackViewType"))
        return ItemValues::String(config, "blackViewType");
    return view;
}

void LumbrixLevelBuilder::AddAlphaBackground(const std::shared_ptr<tarvel2d::Node>& node) {
    Site().BackgroundLayer()->AddChild(node, 0);
}

void LumbrixLevelBuilder::Update(float dt) {
    if (Site().ChapterIndex() == Chapters::NewFriend) {
        StepSettings& settings = StepSettings::Global();
        // These values overwrite the process-wide settings on every frame of this chapter; only a
        // newly constructed builder resets them.
        settings.VelocityIterations = 16;
        settings.PositionIterations = 20;
        settings.ContinuousPhysics = true;
        World().Step(std::min(dt, 0.04f) * TimeScale());
    } else {
        // Two half steps make up one capped step: dt 0.05 with MaxStep 1/30 and TimeScale 1 gives
        // two steps of 1/60.
        const float step = std::min(dt, MaxStep()) * TimeScale() * 0.5f;
        World().Step(step);
        World().Step(step);
    }
    // Objects get the unscaled dt, whatever TimeScale is.
    BodyUpdater().Update(dt);
}

} // namespace lumbrix
