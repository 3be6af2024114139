#pragma once

#include "engine/scene/Node.h"
#include "engine/util/EventSender.h"
#include "engine/util/IUpdatable.h"
#include "world/scene/LevelHost.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

class LevelBuilderBase;
class LevelsCache;
struct Level;

// The level node: loads a level through its level cache, builds it with a level builder into its
// content node, and each frame (unless paused) advances the level time, runs the game's own frame
// (UpdateGame) and then its updatables. It is its builders' host; their items' objects come from the
// object factory.
class GameBase : public tarvel2d::Node, public LevelHost {
public:
    GameBase();
    ~GameBase() override;

    // Loads the named level (the cache's folder and extension) and builds it, then sends
    // LevelLoaded. A failure names the level file; the level built before, if any, stays.
    void DoLoadLevel(const std::string& name);
    // The same for a level already read from the file at path (probes that read a file of their
    // choice); failures name that path.
    void DoLoadLevel(const std::string& name, const std::shared_ptr<Level>& level, const std::string& path);
    // Builds the level with a new builder, which becomes the current one; the previous builder is
    // disposed afterwards. When the build (or OnLevelBuilt) fails, its half-built world and views
    // are dropped and the previous builder stays current.
    virtual void ProcessLevel(const std::shared_ptr<Level>& level);
    // The game's own per-frame work; nothing here.
    virtual void UpdateGame(float dt) {}
    void Update(float dt) override;

    const std::shared_ptr<LevelBuilderBase>& Builder() const { return builder_; }
    // Every object of the level is placed here; its position and scale are the level's camera.
    const std::shared_ptr<tarvel2d::Node>& ContentNode() const override { return contentNode_; }
    GameBase& HostGame() override { return *this; }
    LevelScene* RunningLevel() override { return nullptr; }
    LevelSite* RunningSite() override { return nullptr; }
    std::shared_ptr<BodyClip> MakeItemObject(const std::optional<std::string>& clipType, LevelBuilderBase& builder,
                                             const PhysicsItem& item, std::shared_ptr<tarvel2d::Node> view,
                                             std::shared_ptr<Hashtable> config) override;
    const KindCount* ItemObjectCount(const std::string& clipType) const override;
    // Updated after UpdateGame each frame; an entry that is IRemovable and reports ShouldRemove is
    // dropped after the pass.
    std::vector<std::shared_ptr<tarvel2d::IUpdatable>>& Updatables() { return updatables_; }
    // Made on first use, reading through the running game's content manager.
    LevelsCache& LevelCache();
    tarvel2d::EventSender<>& LevelLoaded() { return levelLoaded_; }
    float LevelTime() const { return levelTime_; }
    // The file of the level being built or last built (empty before the first), for messages that
    // name it.
    const std::string& LevelPath() const { return levelPath_; }
    bool Paused() const { return paused_; }
    virtual void SetPaused(bool paused) { paused_ = paused; }

protected:
    void SetLevelTime(float seconds) { levelTime_ = seconds; }
    // Right after the new builder built the level, while a failure still drops the new build.
    virtual void OnLevelBuilt(const Level& level) {}
    // After a level of this name was built, before LevelLoaded is sent.
    virtual void OnLoadLevelLevel(const std::string& name, const std::shared_ptr<Level>& level) {}

private:
    std::shared_ptr<LevelBuilderBase> builder_;
    std::vector<std::shared_ptr<tarvel2d::IUpdatable>> updatables_;
    std::shared_ptr<tarvel2d::Node> contentNode_;
    std::unique_ptr<LevelsCache> levelCache_;
    tarvel2d::EventSender<> levelLoaded_;
    std::string levelPath_;
    float levelTime_ = 0.0f;
    bool paused_ = false;
};

} // namespace lumbrix
