// A point of the screen in the level's physics units, through the content node wherever it lies.

#include "world/scene/ScreenToWorld.h"

#include "engine/scene/Node.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"
#include "world/physics/Box2DConfig.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumbrix::test::scene {
namespace {

using tarvel2d::Vector2;

TEST(ScreenToWorldTest, WhereAPixelOfTheContentIsDrawnIsThatPixelInPhysicsUnits) {
    auto root = std::make_shared<tarvel2d::RootNode>(800, 600, Vector2(1, -1));
    auto content = std::make_shared<tarvel2d::Node>();
    root->AddChild(content);
    const struct {
        const char* Name;
        Vector2 Position;
        float Scale;
        Vector2 Pixel; // of the content
    } cases[] = {
        {"origin", {0, 0}, 1.0f, {0, 0}},
        {"unmoved", {0, 0}, 1.0f, {300, 150}},
        {"moved", {100, 50}, 1.0f, {300, 150}},
        // A camera zoomed out to half: a screen pixel is two of the level's.
        {"zoomed out", {100, 50}, 0.5f, {300, -150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        content->SetPosition(c.Position);
        content->SetScale(c.Scale);
        content->RefreshParentTransformations();
        const Vector2 screen = tarvel2d::Matrix4x4::Transform(c.Pixel, content->GetVisualState()->GlobalMatrix);
        const Vector2 world = ScreenToWorld(*content, screen);
        // 30 pixels make one unit.
        EXPECT_NEAR(world.X * 30.0f, c.Pixel.X, 1e-2f);
        EXPECT_NEAR(world.Y * 30.0f, c.Pixel.Y, 1e-2f);
        EXPECT_EQ(world.X, content->GlobalToLocal(screen, false).X * Box2DConfig::DefaultConfig().Scale)
            << "the level's one scale, to the bit";
    }
}

TEST(ScreenToWorldTest, WithoutRefreshTheLastTransformStandsUntilRefreshed) {
    auto root = std::make_shared<tarvel2d::RootNode>(800, 600, Vector2(1, -1));
    auto content = std::make_shared<tarvel2d::Node>();
    root->AddChild(content);
    content->SetPosition({100, 0});
    const Vector2 first = ScreenToWorld(*content, {130, 0});
    EXPECT_NEAR(first.X, 1.0f, 1e-5f);
    content->SetPosition({0, 0});
    EXPECT_NEAR(ScreenToWorld(*content, {130, 0}, false).X, 1.0f, 1e-5f) << "the transform of the last refresh";
    EXPECT_NEAR(ScreenToWorld(*content, {130, 0}).X, 130.0f / 30.0f, 1e-4f);
    auto offStage = std::make_shared<tarvel2d::Node>();
    EXPECT_ANY_THROW(ScreenToWorld(*offStage, {0, 0}));
}

} // namespace
} // namespace lumbrix::test::scene
