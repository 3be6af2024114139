#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

class BodyClip;
class GameBase;
class Hashtable;
class LevelBuilderBase;
class LevelScene;
class LevelSite;
class PhysicsItem;
struct KindCount;

// What a level builder asks of the game it builds into: the node its objects are placed in, the
// makers of its items' game objects, and the running level when the game is one. The level node
// (GameBase) implements it.
class LevelHost {
public:
    // The game itself, for the builder's users.
    virtual GameBase& HostGame() = 0;
    // Every object of the level is placed here.
    virtual const std::shared_ptr<tarvel2d::Node>& ContentNode() const = 0;
    // The game as the running level, and what the builder reads of it; null for another kind of
    // game.
    virtual LevelScene* RunningLevel() = 0;
    virtual LevelSite* RunningSite() = 0;
    // The item's game object by its clip type, as the object factory makes it; none for an unknown
    // type.
    virtual std::shared_ptr<BodyClip> MakeItemObject(const std::optional<std::string>& clipType,
                                                     LevelBuilderBase& builder, const PhysicsItem& item,
                                                     std::shared_ptr<tarvel2d::Node> view,
                                                     std::shared_ptr<Hashtable> config) = 0;
    // The kind's count; none for a kind without one.
    virtual const KindCount* ItemObjectCount(const std::string& clipType) const = 0;

protected:
    ~LevelHost() = default;
};

} // namespace lumbrix
