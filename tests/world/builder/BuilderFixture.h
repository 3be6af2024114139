#pragma once

// A running level on a headless game over the build folder's content, and level items written in a
// few lines, for the level builder's tests.

#include "world/BodyClip.h"
#include "content/trace/DiagnosticTrace.h"
#include "world/builder/LevelBuilderBase.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/levels/Hashtable.h"
#include "content/levels/LevelValue.h"
#include "engine/scene/RootNode.h"
#include "engine/util/TypeName.h"
#include "level/LumbrixGame.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/particles/ParticleSystem.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace lumbrix::test {

using TablePtr = std::shared_ptr<Hashtable>;

inline TablePtr Table(std::initializer_list<std::pair<std::string, LevelValue>> entries = {}) {
    auto table = std::make_shared<Hashtable>();
    for (const auto& [key, value] : entries)
        table->Set(key, value);
    return table;
}

inline LevelValue Text(const char* text) {
    return std::string(text);
}

inline LevelValue Vec(float x, float y) {
    return tarvel2d::Vector2(x, y);
}

inline LevelValue List(std::initializer_list<LevelValue> values) {
    return std::make_shared<LevelList>(values);
}

// The points of an axis-aligned box of the given half sizes around the body's origin.
inline LevelValue BoxVertices(float halfWidth, float halfHeight) {
    return List({Vec(-halfWidth, -halfHeight), Vec(halfWidth, -halfHeight), Vec(halfWidth, halfHeight),
                 Vec(-halfWidth, halfHeight)});
}

// A "polygon" item; the config gets its type.
inline TablePtr Box(float x, float y, float halfWidth, float halfHeight, TablePtr config) {
    config->Set("type", Text("polygon"));
    return Table(
        {{"position", Vec(x, y)}, {"vertices", BoxVertices(halfWidth, halfHeight)}, {"config", config}});
}

// A "circle" item of its own.
inline TablePtr Circle(float x, float y, float radius, TablePtr config) {
    config->Set("type", Text("circle"));
    return Table(
        {{"position", Vec(x, y)}, {"radius", Text(std::to_string(radius).c_str())}, {"config", config}});
}

// An item that is only its config and a position.
inline TablePtr Item(float x, float y, TablePtr config) {
    return Table({{"position", Vec(x, y)}, {"config", config}});
}

// A 1280 x 720 level with one group of the items.
inline std::shared_ptr<Level> MakeLevel(std::vector<TablePtr> items) {
    auto children = std::make_shared<LevelList>();
    for (auto& item : items)
        children->push_back(item);
    auto level = std::make_shared<Level>();
    level->Items = std::make_shared<LevelList>(LevelList{Table({{"children", children}})});
    level->LevelProperties =
        Table({{"Width", Text("1280")}, {"Height", Text("720")}, {"backgrounds", List({})}});
    return level;
}

// What a call throws: "<kind>: <message>", or "" when it returns.
inline std::string Failure(const std::function<void()>& call) {
    try {
        call();
        return "";
    } catch (const std::exception& error) {
        return tarvel2d::ShortTypeName(typeid(error)) + ": " + error.what();
    }
}

class BuilderTest : public testing::Test {
protected:
    BuilderTest() {
        DiagnosticTrace::SetSink([this](const std::string& line) { traces.push_back(line); });
        platform.Start(game);
    }
    ~BuilderTest() override {
        for (auto& level : levels)
            level->RemoveFromParent();
        levels.clear();
        DiagnosticTrace::SetSink({});
    }

    // A running level of the chapter on the game's root, with nothing built yet.
    LumbrixGame& NewLevel(int chapter = 0) {
        levels.push_back(std::make_shared<LumbrixGame>(chapter));
        game.Scene().AddChild(levels.back());
        return *levels.back();
    }

    // A new running level of the chapter with the items built, as the game loads a level.
    LumbrixGame& Build(std::vector<TablePtr> items, int chapter = 0) {
        LumbrixGame& level = NewLevel(chapter);
        level.ProcessLevel(MakeLevel(std::move(items)));
        level.Builder()->SetTimeScale(1.2f);
        return level;
    }

    static b2Body* BodyOf(LumbrixGame& level, const std::string& id) {
        auto found = level.Builder()->PhysicsItems().find(id);
        return found == level.Builder()->PhysicsItems().end() ? nullptr : found->second.AsBody();
    }
    static std::shared_ptr<BodyClip> ObjectOf(LumbrixGame& level, const std::string& id) {
        auto found = level.Builder()->Objects().find(id);
        return found == level.Builder()->Objects().end() ? nullptr : found->second;
    }
    static int BodyCount(LumbrixGame& level) { return level.Builder()->World().World().GetBodyCount(); }
    static int JointCount(LumbrixGame& level) { return level.Builder()->World().World().GetJointCount(); }
    // The level's views: the content node's children but its background layer and the level's
    // own particle systems.
    static std::vector<std::shared_ptr<tarvel2d::Node>> Views(LumbrixGame& level) {
        std::vector<std::shared_ptr<tarvel2d::Node>> views;
        for (const auto& child : level.ContentNode()->Children()) {
            if (child != level.BackgroundLayer() && dynamic_cast<ParticleSystem*>(child.get()) == nullptr)
                views.push_back(child);
        }
        return views;
    }
    // Steps the level as the game does, frame by frame.
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            game.Update(dt);
    }

    std::vector<std::string> traces;
    HeadlessPlatform platform{64, 64, LUMBRIX_BUILD_DIR};
    HeadlessGame game;
    std::vector<std::shared_ptr<LumbrixGame>> levels;
};

} // namespace lumbrix::test
