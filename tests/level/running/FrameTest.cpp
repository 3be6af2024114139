// A running level's frame and placement: the chapter's physics step, the camera and the visible
// bounds, where backgrounds go, and what a level without its required parts fails with.

#include "tests/level/running/RunningFixture.h"

#include "world/BackgroundBase.h"
#include "world/builder/LevelBuilderBase.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelXmlReader.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "engine/util/TypeName.h"
#include "config/LumbrixConfig.h"
#include "world/physics/StepSettings.h"
#include "objects/particles/LevelParticles.h"
#include "objects/particles/ParticleSystem.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/HeadlessPlatform.h"

#include <box2d/b2_body.h>

#include <cmath>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

TEST(StepTest, ANormalChapterStepsTwiceAtMostAThirtiethAndChapterFiveOnceAtMostAFortieth) {
    lumbrix::test::TempFolder folder;
    const std::string file = LevelXml()
                                 .Box(20, 20, 0.5f, 0.5f, {{"id", "drop"}, {"dynamic", ""}})
                                 .Write(folder.Path(), "level1001iPhone.xml");
    // Velocity and Drop are the body's y velocity and y movement after one harness step, read
    // against the y it had before the step.
    struct Case {
        int Chapter;
        float FrameTime;
        float Velocity;
        float Drop;
    };
    // Two steps of 0.02 (min(0.04, 1/30) x 1.2 x 0.5) or one of 0.048 (min(0.04, 0.04) x 1.2); the
    // engine caps a frame at 0.04 s before the level sees it.
    const Case cases[] = {{0, 0.04f, -0.4f, -0.012f},
                          {5, 0.04f, -0.48f, -0.02304f},
                          {0, 0.1f, -0.4f, -0.012f},
                          {5, 0.1f, -0.48f, -0.02304f},
                          {3, 1.0f / 60.0f, -0.2f, -0.003f}};
    // The 0.1 s frames give the same numbers as the 0.04 s ones because the engine caps the frame
    // first; chapter 3 at 1/60 s takes two steps of 0.01 (1/60 x 1.2 x 0.5), so with the downward
    // 10 implied by the cases the velocity is -0.2 and the drop -0.001 - 0.002 = -0.003.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "chapter " << c.Chapter << ", frame " << c.FrameTime);
        // A fresh harness for each case, so the shared step settings checked below are the ones
        // this case's chapter set.
        auto harness = MakeHarness(file, c.FrameTime, c.Chapter);
        b2Body* drop = harness->BodyOf("drop");
        const float y = drop->GetPosition().y;
        harness->Step();
        EXPECT_NEAR(drop->GetLinearVelocity().y, c.Velocity, 1e-5f);
        // Worked for chapter 0: step one leaves v = -0.2 and moves 0.004, step two leaves v = -0.4
        // and moves 0.008, for -0.012 in all; chapter 5's single step of 0.048 gives -0.48 and
        // -0.48 x 0.048 = -0.02304.
        EXPECT_NEAR(drop->GetPosition().y - y, c.Drop, 1e-5f);
        // StepSettings::Global() is shared by every level: only chapter 5 turns continuous physics
        // on and drops the velocity iterations from 20 to 16.
        EXPECT_EQ(StepSettings::Global().ContinuousPhysics, c.Chapter == 5);
        EXPECT_EQ(StepSettings::Global().VelocityIterations, c.Chapter == 5 ? 16 : 20);
    }
}

TEST(BareLevelTest, WithoutARunningGameALevelBuildsAndStepsItsObjectsAlone) {
    // As the level-building fuzz target makes them: no engine, so no HUD, input or particles.
    ASSERT_EQ(tarvel2d::Tarvel2DGame::Instance(), nullptr);
    lumbrix::test::TempFolder folder;
    std::ifstream stream(LevelXml()
                             .Box(20, 20, 0.5f, 0.5f, {{"id", "drop"}, {"dynamic", ""}})
                             .Write(folder.Path(), "bare.xml"));
    auto level = std::make_shared<LumbrixGame>(0);
    level->ProcessLevel(LevelXmlReader::Read(stream));
    // The same 1.2 time scale the step cases multiply by.
    level->Builder()->SetTimeScale(1.2f);
    EXPECT_EQ(level->Hud().PauseButton(), nullptr);
    EXPECT_EQ(level->Particles().Weather, nullptr);
    b2Body* drop = level->Builder()->PhysicsItems().at("drop").AsBody();
    for (int i = 0; i < 3; ++i)
        level->Update(1.0f / 60.0f);
    // Falling lowers y, as the negative drops above show; three updates of 1/60 s must move the
    // box below its start at 20 and count three frames.
    EXPECT_LT(drop->GetPosition().y, 20.0f);
    EXPECT_EQ(level->FrameCount(), 3);
}

class PlacementTest : public ::testing::Test {
protected:
    // The platform drives the headless game, whose scene each built level is added to.
    PlacementTest() { platform.Start(game); }
    // Build changes the global root size and adds levels to the shared scene, so both are undone
    // here for the next test.
    ~PlacementTest() override {
        for (auto& level : levels)
            level->RemoveFromParent();
        LumbrixConfig::SetRootSize(rootBefore);
    }

    // A running level of the chapter with the level built on a root of the size.
    LumbrixGame& Build(const LevelXml& xml, int chapter, Vector2 root = {1280, 720}) {
        // Set before the level is made and built, since the camera, bounds and background scale
        // checked below all follow the root size.
        LumbrixConfig::SetRootSize(root);
        levels.push_back(std::make_shared<LumbrixGame>(chapter));
        game.Scene().AddChild(levels.back());
        // Built after being added to the scene, so the level is laid out while attached to the
        // running game.
        levels.back()->ProcessLevel(Read(xml));
        return *levels.back();
    }
    std::shared_ptr<Level> Read(const LevelXml& xml) {
        std::ifstream stream(xml.Write(folder.Path(), "level.xml"));
        return LevelXmlReader::Read(stream);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            game.Update(1.0f / 60.0f);
    }
    // A node's children in layer order.
    static std::vector<std::shared_ptr<tarvel2d::Node>> Children(tarvel2d::Node& node) {
        // Copied into a vector so tests can index the children and keep them after the node
        // changes.
        return {node.Children().begin(), node.Children().end()};
    }

    lumbrix::test::TempFolder folder;
    Vector2 rootBefore = LumbrixConfig::RootSize();
    HeadlessPlatform platform{64, 64, LUMBRIX_BUILD_DIR};
    HeadlessGame game;
    std::vector<std::shared_ptr<LumbrixGame>> levels;
};

TEST_F(PlacementTest, TheCameraFitsTheWidthOrInChapterFiveTheWholeLevelCentred) {
    struct Case {
        int Chapter;
        Vector2 Root;
        Vector2 Size;
        float Scale;
        Vector2 Position;
        tarvel2d::RectangleFloat Bounds;
        float LayerScale;
        float LayerY;
    };
    // Bounds are in level pixels divided by 30 and start below the level's top; in chapter 0 the
    // root shows 720 / 0.64 = 1125 level pixels, 405 more than the 720 high level, and 720 - 720 x
    // 0.64 = 259.2 is the content node's y.
    const Case cases[] = {
        // 1280 / 2000; the level's top at the root's top, 405 level pixels shown below it.
        {0,
         {1280, 720},
         {2000, 720},
         0.64f,
         {0, 259.2f},
         {0, -405.0f / 30, 2000.0f / 30, 1125.0f / 30},
         2000.0f / 960,
         -405},
        // min(1280 / 1280, 720 / 1600), centred across.
        {5, {1280, 720}, {1280, 1600}, 0.45f, {352, 0}, {0, 0, 1280.0f / 30, 1600.0f / 30}, 1, 0},
        // On a 4:3 root the visible height, 1200 level pixels, decides the background's scale.
        {1,
         {1066.6666f, 800},
         {1600, 800},
         0.6666667f,
         {0, 266.6667f},
         {0, -400.0f / 30, 1600.0f / 30, 40},
         1.875f,
         -400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Chapter);
        LumbrixGame& level = Build(LevelXml(c.Size.X, c.Size.Y), c.Chapter, c.Root);
        const tarvel2d::Node& content = *level.ContentNode();
        EXPECT_NEAR(content.ScaleX(), c.Scale, 1e-5f);
        EXPECT_NEAR(content.ScaleY(), c.Scale, 1e-5f);
        EXPECT_NEAR(content.X(), c.Position.X, 1e-3f);
        EXPECT_NEAR(content.Y(), c.Position.Y, 1e-3f);
        const tarvel2d::RectangleFloat bounds = level.LevelBounds();
        EXPECT_NEAR(bounds.X, c.Bounds.X, 1e-3f);
        EXPECT_NEAR(bounds.Y, c.Bounds.Y, 1e-3f);
        EXPECT_NEAR(bounds.Width, c.Bounds.Width, 1e-3f);
        EXPECT_NEAR(bounds.Height, c.Bounds.Height, 1e-3f);
        EXPECT_NEAR(level.BackgroundLayer()->ScaleX(), c.LayerScale, 1e-4f);
        EXPECT_NEAR(level.BackgroundLayer()->Y(), c.LayerY, 1e-3f);
    }
}

TEST_F(PlacementTest, BackgroundsGoBehindTheLevelInFrontOfItOrToTheBlackStylesLayers) {
    // Three backgrounds: a red sky behind, one marked foreground, and a crab with its own z, a
    // type and a 30 degree turn.
    const LevelXml xml = LevelXml(1280, 720)
                             .Background("McBackgroundSkyContent", 480, 320, 2, 2, {{"color", "#FF0000"}})
                             .Background("McBackground5Content", 100, 50, 2, 2, {{"foreground", ""}})
                             .Background("McBackgroundCrabContent", 480, 320, 1, 1,
                                         {{"z", "-12"}, {"type", "BackgroundBase"}}, 30);
    LumbrixGame& normal = Build(xml, 0);
    // Behind: the background layer, at a y moved from the level's top to the 640 design height.
    ASSERT_EQ(normal.BackgroundLayer()->Children().Count(), 2);
    const auto behind = Children(*normal.BackgroundLayer());
    EXPECT_EQ(behind[0]->Layer(), 0);
    // The sky's y of 320 less the 80 pixels by which the 720 high level exceeds the 640 design
    // height gives 240; the foreground's 50 becomes -30 the same way.
    EXPECT_EQ(behind[0]->Position(), Vector2(480, 240));
    EXPECT_EQ(behind[0]->GetColor(), tarvel2d::Color(255, 0, 0));
    // Rotation is kept in radians and turned the other way from the file's degrees.
    EXPECT_NEAR(behind[1]->Rotation(), -30.0f * 3.14159265f / 180.0f, 1e-5f);
    int inFront = 0;
    for (const auto& child : normal.ContentNode()->Children())
        inFront += child->Layer() == 10 && child->Position() == Vector2(100, -30) ? 1 : 0;
    EXPECT_EQ(inFront, 1);
    // One background object, matching the single background that names a type.
    EXPECT_EQ(normal.Backgrounds().Objects().size(), 1u);

    // The black style puts them in its background layer at their "z" (-10 without).
    LumbrixGame& black = Build(xml, 1);
    std::vector<int> layers;
    // The black style's background layer also holds particle systems, which are skipped; the rest
    // come in layer order, the crab's z of -12 before the sky's default -10.
    for (const auto& child : black.BackgroundLayer()->Children())
        if (dynamic_cast<ParticleSystem*>(child.get()) == nullptr)
            layers.push_back(child->Layer());
    EXPECT_EQ(layers, (std::vector<int>{-12, -10}));

    // Chapter 6 straightens them and scales them to the screen's width.
    LumbrixGame& six = Build(xml, 6);
    const auto straight = Children(*six.BackgroundLayer());
    ASSERT_FALSE(straight.empty());
    auto* sprite = dynamic_cast<tarvel2d::Sprite*>(straight.back().get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Rotation(), 0.0f);
    // Checked on the scaled width, since the sprite's scale and size may each differ from the
    // file's.
    EXPECT_NEAR(sprite->ScaleX() * sprite->Size().X, 1066.6666f, 1e-2f);
}

TEST_F(PlacementTest, ChapterFiveBackgroundsCoverTheWholeView) {
    for (float rotation : {0.0f, 90.0f, 30.0f}) {
        SCOPED_TRACE(rotation);
        LumbrixGame& level =
            Build(LevelXml(1280, 1600).Background("McBackgroundContent7_1", 200, 100, 1, 1, {}, rotation), 5);
        auto* sprite = dynamic_cast<tarvel2d::Sprite*>(Children(*level.BackgroundLayer()).at(0).get());
        ASSERT_NE(sprite, nullptr);
        // The view in the content node's coordinates; every corner of it lies inside the sprite.
        const tarvel2d::Node& content = *level.ContentNode();
        // Undoing the content node's offset and scale gives the view's top-left corner in content
        // coordinates; the root size over the scale gives its extent.
        const Vector2 origin = Vector2(-content.X(), -content.Y()) / content.ScaleX();
        const Vector2 view = LumbrixConfig::RootSize() / content.ScaleX();
        const float angle = sprite->Rotation();
        for (const Vector2 corner :
             {origin, origin + Vector2(view.X, 0), origin + Vector2(0, view.Y), origin + view}) {
            const Vector2 d = corner - sprite->Position();
            // Into the sprite's own axes, then against its anchored rectangle.
            const Vector2 local(d.X * std::cos(angle) + d.Y * std::sin(angle),
                                -d.X * std::sin(angle) + d.Y * std::cos(angle));
            const Vector2 size(sprite->Size().X * sprite->ScaleX(), sprite->Size().Y * sprite->ScaleY());
            const Vector2 anchor = sprite->Anchor();
            // The anchor places the rectangle: along x it runs from -anchor.X to 1 - anchor.X of
            // the width, along y from -(1 - anchor.Y) to anchor.Y of the height, each with half a
            // pixel to spare.
            EXPECT_GE(local.X, -anchor.X * size.X - 0.5f);
            EXPECT_LE(local.X, (1 - anchor.X) * size.X + 0.5f);
            EXPECT_GE(local.Y, -(1 - anchor.Y) * size.Y - 0.5f);
            EXPECT_LE(local.Y, anchor.Y * size.Y + 0.5f);
        }
    }
}

TEST_F(PlacementTest, FittingABackgroundScalesItToCoverTheTurnedViewAndCentresItsMiddle) {
    struct Case {
        Vector2 Anchor;
        float Rotation;
        Vector2 Position;
        float Scale;
    };
    // A 100 x 50 picture over a 400 x 300 view at (10, 20).
    const Case cases[] = {
        {{0.5f, 0.5f}, 0, {210, 170}, 6},
        // Anchored at a corner: the middle still lands on the view's.
        {{0, 0}, 0, {210 - 300, 170 + 150}, 6},
        // A quarter turn swaps the view's sides: 300 / 100 and 400 / 50.
        {{0.5f, 0.5f}, 3.14159265f / 2, {210, 170}, 8},
        {{0, 0}, 3.14159265f / 2, {210 - 200, 170 - 400}, 8},
    };
    for (const Case& c : cases) {
        const auto [position, scale] = LevelBackgrounds::FitNewFriendBackground({100, 50}, c.Anchor, {1, 1},
                                                                           {10, 20}, {400, 300}, c.Rotation);
        EXPECT_NEAR(position.X, c.Position.X, 1e-3f) << c.Rotation;
        EXPECT_NEAR(position.Y, c.Position.Y, 1e-3f) << c.Rotation;
        EXPECT_NEAR(scale.X, c.Scale, 1e-4f);
        EXPECT_NEAR(scale.Y, c.Scale, 1e-4f);
    }
}

TEST_F(PlacementTest, ALevelWithoutItsRequiredPartsFailsByNameAndLeavesNothing) {
    const std::pair<LevelXml, const char*> cases[] = {
        {LevelXml().Background("McBackgroundSkyContent", 0, 0, 1, 1, {{"type", "NoSuchBackground"}}),
         "InvalidDataException: Background #0: No background type 'NoSuchBackground'."},
        {LevelXml(0, 720), "InvalidDataException: Hashtable key `Width`: a level is wider than 0."},
    };
    for (const auto& [xml, error] : cases) {
        // Set on each pass, since the fixture's destructor is what restores it.
        LumbrixConfig::SetRootSize({1280, 720});
        auto level = std::make_shared<LumbrixGame>(0);
        levels.push_back(level);
        game.Scene().AddChild(level);
        // A failed build must leave no builder, no new content children and no background objects
        // behind.
        const auto before = level->ContentNode()->Children().Count();
        try {
            level->ProcessLevel(Read(xml));
            ADD_FAILURE() << "the build should fail";
        } catch (const std::exception& e) {
            EXPECT_EQ(tarvel2d::ShortTypeName(typeid(e)) + ": " + e.what(), error);
        }
        EXPECT_EQ(level->Builder(), nullptr);
        EXPECT_EQ(level->ContentNode()->Children().Count(), before);
        EXPECT_TRUE(level->Backgrounds().Objects().empty());
    }

    // Missing keys, as the level reader's tables name them, through the whole load.
    const std::string noBackgrounds =
        "<level __type__=\"Level\"><items __type__=\"NSMutableArray\"/><levelProperties "
        "__type__=\"NSMutableDictionary\" width=\"100\" height=\"100\"/></level>";
    // A background that has everything but its scale.
    const std::string noScale =
        "<level __type__=\"Level\"><items __type__=\"NSMutableArray\"/><levelProperties "
        "__type__=\"NSMutableDictionary\" width=\"100\" height=\"100\"><backgrounds "
        "__type__=\"NSMutableArray\">"
        "<__0 __type__=\"NSMutableDictionary\" type=\"McBackgroundSkyContent\" rotation=\"0\">"
        "<position __type__=\"FlashPoint\" x=\"0\" y=\"0\"/><config __type__=\"NSMutableDictionary\"/></__0>"
        "</backgrounds></levelProperties></level>";
    const std::pair<std::string, std::string> missing[] = {
        {noBackgrounds, "Hashtable key `backgrounds` not found - at `backgrounds`."},
        {noScale, "Background #0: Hashtable key `scale` not found - at `scale`."},
    };
    for (const auto& [text, message] : missing) {
        const std::filesystem::path path = folder.Path() / "broken.xml";
        // The temporary stream is destroyed at the end of this statement, which closes and flushes
        // the file before it is read back below.
        std::ofstream(path) << text;
        std::ifstream stream(path);
        auto level = std::make_shared<LumbrixGame>(0);
        levels.push_back(level);
        game.Scene().AddChild(level);
        try {
            // Loading through the level index with the file's path is what lets the error be
            // prefixed with that path.
            level->LoadLevelIndex(1001, LevelXmlReader::Read(stream), path.string());
            ADD_FAILURE() << "the load should fail";
        } catch (const tarvel2d::KeyNotFoundException& e) {
            EXPECT_EQ(LevelFileError::Describe(e), path.string() + ": " + message);
        }
    }
}

TEST_F(PlacementTest, FlyOpacityIsTruncatedAndLightPowerDimsTheLightColour) {
    LumbrixGame& level = Build(LevelXml(), 0);
    // The 0 to 255 opacity is cut to a whole 127 before it becomes the fly system's 127 / 255; an
    // opacity of 0 hides the system.
    level.Lighting().SetFlyOpacity(127.9f);
    EXPECT_NEAR(level.Particles().FlySystem->OpacityFloat(), 127.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(level.Particles().FlySystem->Visible());
    level.Lighting().SetFlyOpacity(0.0f);
    EXPECT_FALSE(level.Particles().FlySystem->Visible());

    EXPECT_FALSE(level.Lighting().LightChanged());
    // Half the light power gives a light of 35 while the base light stays at 70, and marks the
    // light as changed until the next frame clears it.
    level.Lighting().SetLightPower(0.5f);
    EXPECT_TRUE(level.Lighting().LightChanged());
    EXPECT_EQ(level.Lighting().Light().Light, tarvel2d::Color(35, 35, 35));
    EXPECT_EQ(level.Lighting().BaseLight().Light, tarvel2d::Color(70, 70, 70));
    Frames(1);
    EXPECT_FALSE(level.Lighting().LightChanged());
}

} // namespace
} // namespace lumbrix::test
