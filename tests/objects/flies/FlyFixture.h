#pragma once

// Levels with the fly creature for the tests: the springs' floor (top at y 100 pixels, 1600 x 800
// pixels), a fly 10 pixels round and, when asked, the hero; and a harness for the decorative flies,
// whose particles come from the level's fly system.

#include "tests/objects/springs/SpringFixture.h"

#include "objects/flies/FlyBodyClip.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test {

class FlyLevel : public SpringLevel {
public:
    FlyLevel& Fly(const std::string& id, float x, float y) {
        Circle(id, x, y, 10, {{"dynamic", "true"}, {"clipType", "FlyBodyClip"}});
        return *this;
    }
};

class FlyTest : public ::testing::Test {
protected:
    using Phase = LevelHarness::TouchPhase;

    LevelHarness& Open(const FlyLevel& level) {
        harness_.reset();
        // Chapter 0: a style with the fly particle system.
        harness_ = MakeHarness(level.Write(folder_.Path(), "level1087iPhone.xml"));
        return *harness_;
    }
    // A level holding only the fly "f" at (x, y) pixels, one frame on: it has landed.
    std::shared_ptr<FlyBodyClip> OpenFly(float x = 800.0f, float y = 400.0f) {
        FlyLevel level;
        level.Fly("f", x, y);
        Open(level);
        Frames(1);
        return FlyOf("f");
    }
    std::shared_ptr<FlyBodyClip> FlyOf(const std::string& id) {
        auto found = harness_->Level().Builder()->Objects().find(id);
        if (found == harness_->Level().Builder()->Objects().end())
            return nullptr;
        return std::dynamic_pointer_cast<FlyBodyClip>(found->second);
    }
    std::vector<std::string> Frames(int32_t count) { return Play(*harness_, harness_->Frame() + count); }
    // Puts the body at the point (physics units), at rest, its view following.
    static void Place(FlyBodyClip& fly, tarvel2d::Vector2 at) {
        fly.Body()->SetTransform({at.X, at.Y}, 0.0f);
        fly.Body()->SetLinearVelocity({0.0f, 0.0f});
        fly.UpdatePosition();
    }
    static tarvel2d::Vector2 Velocity(const FlyBodyClip& fly) {
        const b2Vec2 v = fly.Body()->GetLinearVelocity();
        return {v.x, v.y};
    }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
};

} // namespace lumbrix::test
