#pragma once

#include "world/builder/ItemCount.h"
#include "world/builder/PhysicsItem.h"

#include <string>

namespace lumbrix {

class Hashtable;
class LevelBuilderBase;

// An item processor: builds the physics side of the level items whose "config/type" is its key.
class TypeProcessorBase {
public:
    TypeProcessorBase(std::string key, LevelBuilderBase* builder) : key_(std::move(key)), builder_(builder) {}
    virtual ~TypeProcessorBase() = default;
    TypeProcessorBase(const TypeProcessorBase&) = delete;
    TypeProcessorBase& operator=(const TypeProcessorBase&) = delete;

    // Compared exactly with an item's "config/type".
    const std::string& Key() const { return key_; }
    LevelBuilderBase* Builder() const { return builder_; }

    // The item's physics item, handed on to the object factory; none makes no view and no object.
    // The item's tables may be edited in place.
    virtual PhysicsItem ProcessItem(Hashtable& item) { return {}; }
    // What ProcessItem would make of the item, from its table alone and before anything is built;
    // refuses an item that alone would make too much (LevelLimits). Changes nothing.
    virtual ItemCount Count(Hashtable& item) { return {}; }

private:
    std::string key_;
    LevelBuilderBase* builder_;
};

} // namespace lumbrix
