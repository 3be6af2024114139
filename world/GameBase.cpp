/*
 * Loads and runs levels. DoLoadLevel with a name reads through the cache made on first use, then
 * hands over to the path overload. That overload records the path and builds the level through
 * ProcessLevel, which swaps builders only on success. LevelLoaded is sent only after a build that
 * did not throw. Update advances the level time, runs UpdateGame, and then runs the updatables
 * from a copy of the list.
 */
#include "world/GameBase.h"

#include "world/BodyClip.h"
#include "world/BodyClipFactory.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelsCache.h"
#include "engine/util/IRemovable.h"

#include <algorithm>
#include <utility>

namespace lumbrix {

// The content node goes in at layer 0; builders place every object of the level under it.
GameBase::GameBase() : contentNode_(std::make_shared<tarvel2d::Node>()) {
    AddChild(contentNode_, 0);
}

GameBase::~GameBase() {
    // The objects go before the nodes they show.
    builder_.reset();
}

LevelsCache& GameBase::LevelCache() {
    // Made on the first call, so a game that never loads a level by name never builds the cache.
    if (!levelCache_)
        levelCache_ = std::make_unique<LevelsCache>();
    return *levelCache_;
}

void GameBase::DoLoadLevel(const std::string& name) {
    LevelsCache& cache = LevelCache();
    std::shared_ptr<Level> level = cache.Load(name);
    DoLoadLevel(name, level, cache.PathOf(name));
}

void GameBase::DoLoadLevel(const std::string& name, const std::shared_ptr<Level>& level,
                           const std::string& path) {
    // The old path is restored on failure, so LevelPath keeps naming the level that is actually
    // built.
    std::string previousPath = levelPath_;
    levelPath_ = path;
    try {
        ProcessLevel(level);
        OnLoadLevelLevel(name, level);
    } catch (...) {
        levelPath_ = std::move(previousPath);
        LevelFileError::RethrowIn(path);
    }
    // Reached only when both the build and OnLoadLevelLevel succeed.
    levelLoaded_.SendEvent();
}

void GameBase::ProcessLevel(const std::shared_ptr<Level>& level) {
    if (!level)
        throw tarvel2d::ArgumentNullException("level");
    // The previous builder is kept so that a failed build can put it back.
    std::shared_ptr<LevelBuilderBase> previous = builder_;
    std::shared_ptr<LevelBuilderBase> builder = LevelBuilderBase::Make<LumbrixLevelBuilder>(*this);
    builder_ = builder;
    try {
        builder->ProcessLevel(*level);
        OnLevelBuilt(*level);
    } catch (...) {
        // The half-built views are removed and the old builder is made current again before the
        // error goes on.
        builder->RemovePlacedViews();
        builder_ = previous;
        throw;
    }
    // The old builder is disposed only after the new build has fully succeeded.
    if (previous)
        previous->Dispose();
}

std::shared_ptr<BodyClip> GameBase::MakeItemObject(const std::optional<std::string>& clipType,
                                                   LevelBuilderBase& builder, const PhysicsItem& item,
                                                   std::shared_ptr<tarvel2d::Node> view,
                                                   std::shared_ptr<Hashtable> config) {
    return BodyClipFactory::Create(clipType, builder, item, std::move(view), std::move(config));
}

const KindCount* GameBase::ItemObjectCount(const std::string& clipType) const {
    return BodyClipFactory::CountOf(clipType);
}

void GameBase::Update(float dt) {
    // While paused, neither the level time nor any updatable advances.
    if (paused_)
        return;
    levelTime_ += dt;
    UpdateGame(dt);
    // A snapshot: an update may add updatables, which join the next frame.
    const std::vector<std::shared_ptr<tarvel2d::IUpdatable>> walk = updatables_;
    // Finished entries are collected during the pass and removed afterwards, so the copy being
    // walked is never changed.
    std::vector<tarvel2d::IUpdatable*> finished;
    for (const auto& updatable : walk) {
        updatable->Update(dt);
        if (const auto* removable = dynamic_cast<const tarvel2d::IRemovable*>(updatable.get());
            removable != nullptr && removable->ShouldRemove())
            finished.push_back(updatable.get());
    }
    if (!finished.empty())
        std::erase_if(updatables_, [&](const std::shared_ptr<tarvel2d::IUpdatable>& u) {
            // Entries are matched by raw pointer against the finished ones.
            return std::find(finished.begin(), finished.end(), u.get()) != finished.end();
        });
}

} // namespace lumbrix
