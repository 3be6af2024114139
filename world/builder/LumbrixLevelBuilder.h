#pragma once

#include "world/builder/LevelBuilderBase.h"

#include <functional>
#include <memory>

namespace lumbrix {

class LevelScene;
class LevelSite;
class TypeProcessorBase;

// The game's level builder: its item processors, the chapter's choice of views and the chapter's
// physics step. Its game must be a LevelScene.
class LumbrixLevelBuilder : public LevelBuilderBase {
public:
    explicit LumbrixLevelBuilder(LevelHost& host);

    // Chapter index 5: one step of min(dt, 0.04) × TimeScale with 16 velocity and 20 position
    // iterations and continuous collision (kept until the next builder resets them); any other
    // chapter: two steps of min(dt, MaxStep) × TimeScale × 0.5. Then the objects' update with dt.
    void Update(float dt) override;
    // The base processors, then the game's in the order they were registered ("plasticine", the
    // ropes, "lightPoint", "foreground", "liana", "hint").
    void AddProcessors() override;
    // Makes one of the game's processors for a builder.
    using ProcessorMaker = std::function<std::shared_ptr<TypeProcessorBase>(LumbrixLevelBuilder* builder)>;
    // Adds a processor every builder of the game gets after those registered before.
    static void RegisterProcessor(ProcessorMaker maker);
    // In chapter index 5 the view's "_7" form when the catalog has it; in the black style the
    // config's "blackViewType" when it has one; else the base choice.
    std::optional<std::string> GetViewType(const Hashtable& config) const override;
    // Adds a background node at layer 0 to the level's background layer.
    void AddAlphaBackground(const std::shared_ptr<tarvel2d::Node>& node);

    // The game as the running level; an InvalidCastException for another kind of game.
    LevelScene& GetGame() const;
    // The same running level as the builder reads it; the same InvalidCastException.
    LevelSite& Site() const;
};

} // namespace lumbrix
