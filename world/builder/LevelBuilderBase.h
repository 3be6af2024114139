#pragma once

#include "world/capabilities/Updatable.h"
#include "world/builder/ItemCount.h"
#include "world/builder/PhysicsItem.h"
#include "engine/util/Vector2.h"
#include "world/physics/PhysicsUpdater.h"
#include "world/physics/PhysicsWorld.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class b2Body;

namespace tarvel2d {
class Node;
}

namespace lumbrix {

class BodyClip;
class GameBase;
class LevelHost;
class Hashtable;
class TypeProcessorBase;
struct Box2DConfig;
struct Level;

// Turns a level into a physics world with its views and game objects, then steps that world once
// per frame. Every item is offered to the processors whose key is the item's "config/type"; a
// processor builds the physics side, then the builder gives the item its view from the clip catalog
// and its game object from the object factory.
//
// The builder owns its world and every object it made until it goes; objects and processors refer
// back to it. Make builders with Make, which registers the processors once the builder is built.
class LevelBuilderBase : public Updatable {
public:
    template <class T> static std::shared_ptr<T> Make(LevelHost& host) {
        auto builder = std::make_shared<T>(host);
        static_cast<LevelBuilderBase&>(*builder).AddProcessors();
        return builder;
    }

    // Resets the process-wide step settings to the config's iterations with continuous collision
    // off, and makes the world with its ground body. No processors yet (see Make).
    explicit LevelBuilderBase(LevelHost& host);
    ~LevelBuilderBase() override;
    LevelBuilderBase(const LevelBuilderBase&) = delete;
    LevelBuilderBase& operator=(const LevelBuilderBase&) = delete;

    // Counts the level (CountLevel), then builds every item of every group in file order. An error
    // names the item (its id, or "#<n>" counting items from 0 in file order) and its type; the level
    // is then only partly built.
    void ProcessLevel(const Level& level);
    // What the level's items will make, from the parsed file and before anything is built: refuses
    // a level past LevelLimits (its items, a kind's bound, an item's own, the level's totals).
    ItemCount CountLevel(const Level& level);
    // What ProcessLevel counted (nothing before it ran).
    const ItemCount& Counted() const { return counted_; }
    // Offers the item to every processor of its type; false when none takes it.
    bool ProcessItem(Hashtable& item);
    // The view and object of a processor's result; the object is registered under "config/id".
    void ProcessCreatedPhysicsItem(const PhysicsItem& physicsItem, Hashtable& item);
    // The item's view (placed in the level's content node) and its game object, or none.
    std::shared_ptr<BodyClip> CreateItem(const PhysicsItem& physicsItem, Hashtable& item);

    // "iPhoneViewType", else "viewType"; none when absent or not text.
    virtual std::optional<std::string> GetViewType(const Hashtable& config) const;
    // "iPhoneClipType", else "clipType"; none when absent or not text.
    static std::optional<std::string> GetClipType(const Hashtable& config);

    // Adds the node to the content node just below the reference node's layer.
    void AddChildBefore(const std::shared_ptr<tarvel2d::Node>& node, const tarvel2d::Node& reference);
    // The node takes the clip's scale, position and rotation and its place; returns the node.
    std::shared_ptr<tarvel2d::Node> ReplaceClipWithNode(const std::shared_ptr<tarvel2d::Node>& clip,
                                                        const std::shared_ptr<tarvel2d::Node>& node);
    // The new node goes to the old one's parent at its layer; the old one leaves.
    void ReplaceChildWith(const std::shared_ptr<tarvel2d::Node>& oldNode,
                          const std::shared_ptr<tarvel2d::Node>& newNode);

    // One frame: a step of min(dt, MaxStep) × TimeScale, then every game object's update with dt.
    void Update(float dt) override;
    virtual void AddProcessors();
    // Processors run in the order they were added; two with one key both take the item.
    void AddProcessor(std::shared_ptr<TypeProcessorBase> processor);
    // Releases nothing: the world and the objects go with the builder.
    virtual void Dispose() {}
    // After a failed build: takes the views this builder placed out of the scene.
    void RemovePlacedViews();

    GameBase& Game() const;
    LevelHost& Host() const { return host_; }
    PhysicsWorld& World() { return world_; }
    const PhysicsWorld& World() const { return world_; }
    const Box2DConfig& Config() const { return config_; }
    b2Body* GroundBody() const { return groundBody_; }
    PhysicsUpdater& BodyUpdater() { return bodyUpdater_; }
    const std::vector<std::shared_ptr<TypeProcessorBase>>& Processors() const { return processors_; }
    // Objects by item id; a later object with the same id replaces the earlier one.
    std::unordered_map<std::string, std::shared_ptr<BodyClip>>& Objects() { return objects_; }
    // Every object made, in the order made, including those without id or replaced by id.
    const std::vector<std::shared_ptr<BodyClip>>& MadeObjects() const { return made_; }
    // Bodies and joints by item id.
    std::unordered_map<std::string, PhysicsItem>& PhysicsItems() { return physicsItems_; }
    const std::unordered_map<std::string, PhysicsItem>& PhysicsItems() const { return physicsItems_; }

    float MaxStep() const { return maxStep_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    int DefaultLayer() const { return defaultLayer_; }
    // Pixels.
    tarvel2d::Vector2 LevelSize() const { return levelSize_; }
    // Physics units.
    tarvel2d::Vector2 WorldSize() const { return worldSize_; }

private:
    // The item's count by its processors and its object's kind; counts the kinds with a bound, by
    // their plural: {listed, bound}.
    ItemCount CountItem(Hashtable& item, std::map<std::string, std::pair<int64_t, int64_t>>& bounded);

    LevelHost& host_;
    const Box2DConfig& config_;
    PhysicsWorld world_;
    b2Body* groundBody_ = nullptr;
    PhysicsUpdater bodyUpdater_;
    std::vector<std::shared_ptr<TypeProcessorBase>> processors_;
    std::unordered_map<std::string, PhysicsItem> physicsItems_;
    std::unordered_map<std::string, std::shared_ptr<BodyClip>> objects_;
    std::vector<std::shared_ptr<BodyClip>> made_;
    std::vector<std::weak_ptr<tarvel2d::Node>> placedViews_;
    float maxStep_ = 1.0f / 30.0f;
    float timeScale_ = 1.0f;
    int defaultLayer_ = 0;
    tarvel2d::Vector2 levelSize_;
    tarvel2d::Vector2 worldSize_;
    ItemCount counted_;
};

} // namespace lumbrix
