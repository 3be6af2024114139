// The level builder: the item walk, views and objects, the chapter's choices, the step policies and
// the running level's least base that loads and steps a level.

#include "BuilderFixture.h"

#include "world/BodyClipFactory.h"
#include "world/builder/ItemValues.h"
#include "world/builder/PolygonProcessor.h"
#include "world/builder/TypeProcessorBase.h"
#include "objects/ropes/SnotProcessor.h"
#include "content/levels/LevelFileError.h"
#include "content/levels/LevelsCache.h"
#include "engine/scene/Sprite.h"
#include "engine/util/TypeName.h"
#include "config/ScreenConstants.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/StepSettings.h"

#include <cmath>
#include <numbers>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

// Returns the name of the sprite data behind a view, or "-" when the node is not a Sprite or has
// no sprite data. No expected path in these cases is "-", so a non-sprite view shows up as a
// mismatch rather than as an empty match.
std::string PathOf(const std::shared_ptr<tarvel2d::Node>& view) {
    auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(view);
    return sprite && sprite->SpriteData() ? sprite->SpriteData()->Name() : "-";
}

// A single box item with every view key set. The body sits at metres (10, 5) and the view at
// pixels (300, 150), a factor of 30. The item's rotation of 90 degrees reaches the view only, as
// −π/2 radians. flipX " TRUE " still counts as true despite its spaces and capitals, so the x
// scale of 2 becomes −2.
TEST_F(BuilderTest, AnItemBecomesABodyAViewInItsLayerAndAnObjectUnderItsId) {
    LumbrixGame& level = Build({Box(10, 5, 1, 1,
                                    Table({{"id", Text("crate")},
                                           {"dynamic", Text("true")},
                                           {"viewType", Text("McEggView0")},
                                           {"scale", Vec(2, 0.5f)},
                                           {"flipX", Text(" TRUE ")},
                                           {"z", Text("7")},
                                           {"rotation", Text("90")}}))});
    b2Body* body = BodyOf(level, "crate");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_EQ(body->GetAngle(), 0.0f) << "the item's rotation turns only its view";

    std::shared_ptr<BodyClip> object = ObjectOf(level, "crate");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*object)), "BodyClip");
    EXPECT_EQ(object->Body(), body);
    EXPECT_EQ(PhysicsWorld::ObjectOf(body), object);

    const auto& view = object->Clip();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(PathOf(view), "chapter4/McEggView0");
    // The view is parented to the level's content node and takes its layer from the item's "z"
    // text, "7".
    EXPECT_EQ(view->Parent(), level.ContentNode().get());
    EXPECT_EQ(view->Layer(), 7);
    EXPECT_NEAR(view->X(), 300.0f, 0.001f);
    EXPECT_NEAR(view->Y(), 150.0f, 0.001f);
    // The rotation text is in degrees and its sign is flipped: 90° becomes −π/2.
    EXPECT_NEAR(view->Rotation(), -std::numbers::pi_v<float> / 2, 1e-6f);
    // flipX negates only the x scale: (2, 0.5) becomes (−2, 0.5). The y scale keeps its value.
    EXPECT_EQ(view->ScaleVec(), Vector2(-2, 0.5f));

    // The first update puts the view on the body, replacing the item's rotation.
    Frames(1);
    EXPECT_EQ(view->Rotation(), body->GetAngle());
    // The body's y in metres times 30 gives the view's y in pixels, with no flip of the axis.
    EXPECT_NEAR(view->Y(), body->GetPosition().y * 30.0f, 0.01f);
}

// One row of the choice table. Config is a factory, so each case gets a fresh table; the loop then
// writes an "id" into it and the build may add keys to it.
struct ChoiceCase {
    const char* Name;
    std::function<TablePtr()> Config;
    const char* Object; // class of the object, "" for none
    const char* View;   // resource of the view in the level, "" for none
    // Trace messages the build should emit, in order. An empty list means the case must trace
    // nothing.
    std::vector<std::string> Traces;
};

// Each case sets a different mix of viewType, clipType, createClip, skipClip and iPhoneViewType.
// The case then checks which object class and which view resource result, while the body is always
// made.
TEST_F(BuilderTest, WhatAnItemGetsFollowsItsViewAndObjectKeys) {
    const ChoiceCase cases[] = {
        {"object type without a view",
         [] {
             return Table({{"clipType", Text("StoneBodyClip")}});
         },
         "StoneBodyClip",
         "",
         {}},
        {"no view, no object type, no createClip", [] { return Table(); }, "", "", {}},
        {"createClip alone, whatever its value",
         [] {
             // With no view and no object type, the mere presence of createClip gives a plain
             // BodyClip, even when it holds "false".
             return Table({{"createClip", Text("false")}});
         },
         "BodyClip",
         "",
         {}},
        {"view type \"null\"",
         [] {
             // The text "null" as a view type means no view, but the clipType still produces its
             // object.
             return Table({{"viewType", Text("null")}, {"clipType", Text("StoneBodyClip")}});
         },
         "StoneBodyClip",
         "",
         {}},
        {"skipClip holding false still skips",
         [] {
             // skipClip is checked for presence, not value. The view is still made, but no object
             // is.
             return Table(
                 {{"viewType", Text("McEggView0")}, {"scale", Vec(1, 1)}, {"skipClip", Text("false")}});
         },
         "",
         "chapter4/McEggView0",
         {}},
        {"iPhoneViewType before viewType",
         [] {
             // iPhoneViewType wins over viewType. McEnergyView resolves under "common/" rather
             // than a chapter folder.
             return Table({{"viewType", Text("McEggView0")},
                           {"iPhoneViewType", Text("McEnergyView")},
                           {"scale", Vec(1, 1)}});
         },
         "BodyClip",
         "common/McEnergyView",
         {}},
        {"an object type nobody makes",
         [] {
             // An unknown clip type traces "type not found" and yields no object, while the view
             // stays in the level.
             return Table(
                 {{"viewType", Text("McEggView0")}, {"scale", Vec(1, 1)}, {"clipType", Text("NoSuchClip")}});
         },
         "",
         "chapter4/McEggView0",
         {"type not found NoSuchClip"}},
        {"a class name in another letter case",
         [] {
             // Class lookup is case sensitive: a lower-case first letter is not found.
             return Table({{"clipType", Text("stoneBodyClip")}});
         },
         "",
         "",
         {"type not found stoneBodyClip"}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The trace log is shared across cases, so it is cleared before each build and compared at
        // the end.
        traces.clear();
        TablePtr config = c.Config();
        config->Set("id", Text("thing"));
        LumbrixGame& level = Build({Box(10, 5, 1, 1, config)});
        EXPECT_NE(BodyOf(level, "thing"), nullptr) << "the processor's body stays in every case";
        std::shared_ptr<BodyClip> object = ObjectOf(level, "thing");
        EXPECT_EQ(object ? tarvel2d::ShortTypeName(typeid(*object)) : "", c.Object);
        if (object) {
            EXPECT_EQ(object->Body(), BodyOf(level, "thing"));
        }
        const auto views = Views(level);
        // An empty View in the case means no view at all is expected.
        EXPECT_EQ(views.size(), std::string(c.View).empty() ? 0u : 1u);
        if (!views.empty()) {
            EXPECT_EQ(PathOf(views[0]), c.View);
        }
        // An object built without a view keeps a null Clip rather than some placeholder node.
        if (object && views.empty()) {
            EXPECT_EQ(object->Clip(), nullptr);
        }
        EXPECT_EQ(traces, c.Traces);
    }
}

// Flip texts are parsed with spaces trimmed and case ignored. "False" keeps the x scale at 2,
// while " true" and "TRUE" turn it into −2. flipY "false" leaves the y scale at 3.
TEST_F(BuilderTest, FlipsReadAsBooleanTexts) {
    const std::pair<const char*, float> cases[] = {{"False", 2.0f}, {" true", -2.0f}, {"TRUE", -2.0f}};
    for (const auto& [text, scaleX] : cases) {
        LumbrixGame& level = Build({Box(5, 5, 1, 1,
                                        Table({{"viewType", Text("McEggView0")},
                                               {"scale", Vec(2, 3)},
                                               {"flipX", Text(text)},
                                               {"flipY", Text("false")}}))});
        ASSERT_EQ(Views(level).size(), 1u);
        EXPECT_EQ(Views(level)[0]->ScaleVec(), Vector2(scaleX, 3)) << text;
    }
}

// The foreground processor writes its defaults into the item table in place. An item without its
// own "z" gets "12", and one without a clipType also gets a skipClip key, so only the named
// AlphaForeground becomes an object.
TEST_F(BuilderTest, ForegroundsLieAtLayerTwelveAndGetAnObjectOnlyWhenTheyNameOne) {
    TablePtr plain = Table(
        {{"type", Text("foreground")}, {"viewType", Text("McChapter6Foreground")}, {"scale", Vec(1, 1)}});
    TablePtr layered = Table({{"type", Text("foreground")},
                              {"viewType", Text("McChapter6Foreground")},
                              {"scale", Vec(1, 1)},
                              {"z", Text("3")},
                              {"clipType", Text("AlphaForeground")},
                              {"minimumAlpha", Text("0.5")},
                              {"maximumAlpha", Text("1")},
                              {"alphaStep", Text("2")},
                              {"id", Text("front")}});
    LumbrixGame& level = Build({Item(1, 1, plain), Item(2, 2, layered)});

    EXPECT_EQ(ItemValues::String(*plain, "z"), "12");
    EXPECT_TRUE(plain->ContainsKey("skipClip"));
    EXPECT_EQ(ItemValues::String(*layered, "z"), "3");
    EXPECT_FALSE(layered->ContainsKey("skipClip"));

    const auto views = Views(level);
    ASSERT_EQ(views.size(), 2u);
    // The layer-3 view is expected first even though the plain item is listed first.
    EXPECT_EQ(views[0]->Layer(), 3);
    EXPECT_EQ(views[1]->Layer(), 12);
    std::shared_ptr<BodyClip> front = ObjectOf(level, "front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*front)), "AlphaForeground");
    // A foreground object has a view but no physics body.
    EXPECT_EQ(front->Body(), nullptr);
    EXPECT_EQ(front->Clip(), views[0]);
    // Only the layered foreground made an object; the plain one was skipped through its added
    // skipClip.
    EXPECT_EQ(level.Builder()->MadeObjects().size(), 1u);
}

// The build's chapter number picks the view resource. In chapter 5, McEggView0 maps to the
// newFriend variant and blackViewType is ignored. In chapter 1, a blackViewType replaces the view
// and comes from chapter2. Chapters 0 and 3 ignore blackViewType. McEnergyView resolves under
// "common/".
TEST_F(BuilderTest, TheChapterAndStyleChooseTheView) {
    struct Case {
        int Chapter;
        const char* View;
        const char* Black; // "blackViewType", or null
        const char* Expected;
    };
    const Case cases[] = {
        {5, "McEggView0", nullptr, "newFriend/McEggView0_7"},
        {5, "McEnergyView", nullptr, "common/McEnergyView"},
        {5, "McEggView0", "McStoneView8", "newFriend/McEggView0_7"},
        {1, "McEggView0", "McStoneView8", "chapter2/McStoneView8"},
        {1, "McEggView0", nullptr, "chapter4/McEggView0"},
        {0, "McEggView0", "McStoneView8", "chapter4/McEggView0"},
        {3, "McEggView0", "McStoneView8", "chapter4/McEggView0"},
    };
    for (const Case& c : cases) {
        TablePtr config = Table({{"viewType", Text(c.View)}, {"scale", Vec(1, 1)}});
        if (c.Black != nullptr)
            config->Set("blackViewType", Text(c.Black));
        LumbrixGame& level = Build({Box(5, 5, 1, 1, config)}, c.Chapter);
        ASSERT_EQ(Views(level).size(), 1u);
        EXPECT_EQ(PathOf(Views(level)[0]), c.Expected) << "chapter " << c.Chapter << ' ' << c.View;
    }
}

// Records the items it is offered and builds nothing.
class CountingProcessor : public TypeProcessorBase {
public:
    // The log is shared with the test, so entries stay readable after the builder owns the
    // processor.
    CountingProcessor(std::string key, LevelBuilderBase* builder,
                      std::shared_ptr<std::vector<std::string>> log)
        : TypeProcessorBase(std::move(key), builder), log_(std::move(log)) {}
    // Logs the world's body count at the moment this processor is offered the item, then returns
    // an empty PhysicsItem so that it adds no body.
    PhysicsItem ProcessItem(Hashtable& item) override {
        log_->push_back("counter saw " + std::to_string(Builder()->World().World().GetBodyCount()) +
                        " bodies");
        return {};
    }

private:
    std::shared_ptr<std::vector<std::string>> log_;
};

// Two more processors are registered under "polygon" on a builder that already has its own.
// ProcessItem offers the item to each processor for that key in registration order.
TEST_F(BuilderTest, EveryProcessorOfTheTypeTakesTheItemInTurn) {
    LumbrixGame& level = NewLevel();
    level.ProcessLevel(MakeLevel({}));
    LevelBuilderBase& builder = *level.Builder();
    auto log = std::make_shared<std::vector<std::string>>();
    builder.AddProcessor(std::make_shared<CountingProcessor>("polygon", &builder, log));
    builder.AddProcessor(std::make_shared<PolygonProcessor>("polygon", &builder));

    TablePtr item = Box(3, 3, 1, 1, Table({{"id", Text("twice")}}));
    EXPECT_TRUE(builder.ProcessItem(*item));
    // The ground, the base processor's body, then the counter, then the second polygon processor.
    EXPECT_EQ(*log, std::vector<std::string>{"counter saw 2 bodies"});
    EXPECT_EQ(BodyCount(level), 3);

    TablePtr unknown = Item(0, 0, Table({{"type", Text("fooBar")}}));
    // An item whose type no processor handles makes ProcessItem return false.
    EXPECT_FALSE(builder.ProcessItem(*unknown));
}

// A level walk does not stop at untaken items. It traces each one with its type between
// backquotes, and a type that is a list instead of text traces as empty. The last item is still
// built.
TEST_F(BuilderTest, UntakenItemsAreTracedAndTheWalkGoesOn) {
    LumbrixGame& level =
        Build({Item(0, 0, Table({{"type", Text("fooBar")}})), Item(0, 0, Table({{"type", List({})}})),
               Box(3, 3, 1, 1, Table({{"id", Text("after")}}))});
    EXPECT_EQ(traces, (std::vector<std::string>{"Item Not Processed `fooBar` ", "Item Not Processed `` "}));
    EXPECT_NE(BodyOf(level, "after"), nullptr);
}

// The id map keeps only the last object made under a shared id. MadeObjects keeps every object in
// build order, and the first one stays linked to its body both ways.
TEST_F(BuilderTest, ALaterObjectWithTheSameIdReplacesTheEarlierWhichTheBuilderStillKeeps) {
    LumbrixGame& level =
        Build({Box(3, 3, 1, 1, Table({{"id", Text("twin")}, {"clipType", Text("StoneBodyClip")}})),
               Box(8, 3, 1, 1, Table({{"id", Text("twin")}, {"clipType", Text("EnergyBodyClip")}}))});
    ASSERT_NE(ObjectOf(level, "twin"), nullptr);
    EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*ObjectOf(level, "twin"))), "EnergyBodyClip");
    const auto& made = level.Builder()->MadeObjects();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*made[0])), "StoneBodyClip");
    EXPECT_NE(made[0]->Body(), nullptr);
    EXPECT_EQ(PhysicsWorld::ObjectOf(made[0]->Body()), made[0]);
}

// Checks one frame's physics against the chapter's step policy, the global iteration counts and
// the continuous-collision flag.
TEST_F(BuilderTest, AFrameStepsByTheChaptersPolicy) {
    struct Case {
        int Chapter;
        float Dt;
        float Velocity; // after one frame, falling from rest at g = -10
        float Drop;
    };
    // Two half steps of min(dt, 1/30) × 1.2, or in chapter 5 one step of min(dt, 0.04) × 1.2.
    const Case cases[] = {
        {0, 0.1f, -0.4f, -0.012f},     // 2 × 0.02
        {5, 0.1f, -0.48f, -0.02304f},  // 1 × 0.048
        {0, 0.01f, -0.12f, -0.00108f}, // 2 × 0.006
        {5, 0.01f, -0.12f, -0.00144f}, // 1 × 0.012
    };
    for (const Case& c : cases) {
        LumbrixGame& level =
            Build({Circle(5, 20, 0.5f, Table({{"id", Text("drop")}, {"dynamic", Text("")}}))}, c.Chapter);
        EXPECT_EQ(StepSettings::Global().ContinuousPhysics, false) << "a new builder resets the settings";
        // Before the first update, every chapter starts with 20 velocity iterations.
        EXPECT_EQ(StepSettings::Global().VelocityIterations, 20);
        level.Builder()->Update(c.Dt);
        b2Body* body = BodyOf(level, "drop");
        EXPECT_NEAR(body->GetLinearVelocity().y, c.Velocity, 1e-5f) << c.Chapter << ' ' << c.Dt;
        EXPECT_NEAR(body->GetPosition().y - 20.0f, c.Drop, 2e-5f) << c.Chapter << ' ' << c.Dt;
        const StepSettings& settings = StepSettings::Global();
        // The chapter-5 policy changes the shared global settings during the update, to 16
        // velocity iterations with continuous physics on. Other chapters leave 20 and off.
        EXPECT_EQ(settings.VelocityIterations, c.Chapter == 5 ? 16 : 20);
        EXPECT_EQ(settings.PositionIterations, 20);
        EXPECT_EQ(settings.ContinuousPhysics, c.Chapter == 5);
    }
}

TEST_F(BuilderTest, TheBaseBuilderStepsOnceByTheCappedScaledFrame) {
    LumbrixGame& level = NewLevel();
    // A bare base builder with no game processors still takes a circle item.
    auto builder = LevelBuilderBase::Make<LevelBuilderBase>(level);
    TablePtr item = Circle(5, 20, 0.5f, Table({{"id", Text("drop")}, {"dynamic", Text("")}}));
    ASSERT_TRUE(builder->ProcessItem(*item));
    // This time scale replaces the 1.2 that the game's chapters apply.
    builder->SetTimeScale(1.5f);
    builder->Update(0.1f); // min(0.1, 1/30) × 1.5 = 0.05
    EXPECT_NEAR(builder->PhysicsItems().at("drop").AsBody()->GetLinearVelocity().y, -0.5f, 1e-5f);
}

// Lists the game builder's processor keys in registration order and reads MaxPartLength from every
// SnotProcessor among them.
TEST_F(BuilderTest, TheGamesProcessorsComeInTheirOrderWithTheirRopePartLengths) {
    LumbrixGame& level = Build({});
    std::vector<std::string> keys;
    std::vector<float> lengths;
    for (const auto& processor : level.Builder()->Processors()) {
        keys.push_back(processor->Key());
        if (auto* rope = dynamic_cast<SnotProcessor*>(processor.get()))
            lengths.push_back(rope->MaxPartLength());
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"circle", "polygon", "body", "editorRevoluteJoint", "plasticine",
                                        "snot", "backSnot", "strongSnot", "bridgeSnot", "variableSnot",
                                        "trampoline", "lightPoint", "foreground", "liana", "hint"}));
    // Six processors are SnotProcessors, trampoline included.
    ASSERT_EQ(lengths.size(), 6u);
    const float expected[] = {1.6f, 3.3333333f, 0.6666667f, 0.8333333f, 1.6f, 0.6666667f};
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_NEAR(lengths[i], expected[i], 1e-5f) << keys[i + 5];
}

TEST_F(BuilderTest, LightPointsHintsAndTakenItemsThatMakeNothing) {
    // The default light point is the screen size times the physics scale in chapter 0. In chapter
    // 1 it is half as far across and twice as far down.
    const Vector2 screen = ScreenConstants::ScreenSize * Box2DConfig::DefaultConfig().Scale;
    EXPECT_EQ(NewLevel(0).Lighting().LightPoint(), screen);
    EXPECT_EQ(NewLevel(1).Lighting().LightPoint(), Vector2(screen.X * 0.5f, screen.Y * 2.0f));

    // A lightPoint item, a hint and a bare liana are all taken without any trace. The liana table
    // is built by hand rather than through Item, and its config names no object class.
    LumbrixGame& level =
        Build({Item(30, 20, Table({{"type", Text("lightPoint")}})),
               Item(12, 10,
                    Table({{"type", Text("hint")},
                           {"id", Text("hint")},
                           {"viewType", Text("McGroundHintView")},
                           {"clipType", Text("FadeHint")},
                           {"scale", Vec(1, 1)},
                           {"textData", Table({{"text", Text("HINT_GROUND")},
                                               {"fontSize", Text("30")},
                                               {"textAlign", Text("center")},
                                               {"textPosition", Vec(0, 40)},
                                               {"textSize", Vec(180, 40)}})}})),
               // A liana without its object class is read and hangs nothing.
               Table({{"points", List({Vec(1, 1), Vec(1, 3)})},
                      {"config", Table({{"type", Text("liana")}})}})});
    // A lightPoint item sets the light point to its raw item position, (30, 20), with no scaling.
    EXPECT_EQ(level.Lighting().LightPoint(), Vector2(30, 20));
    std::shared_ptr<BodyClip> hint = ObjectOf(level, "hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*hint)), "FadeHint");
    EXPECT_EQ(hint->Body(), nullptr) << "hints drop their physics item";
    EXPECT_EQ(PathOf(hint->Clip()), "chapter1/McGroundHintView");
    // Only the ground body remains: the light point, the hint and the liana leave no body in the
    // world.
    EXPECT_EQ(BodyCount(level), 1);
    EXPECT_TRUE(traces.empty());
}

// Checks the builder's node helpers: layer placement of a new node, swapping a view for a node,
// and adding a background.
TEST_F(BuilderTest, SceneHelpersPlaceNodesByLayer) {
    LumbrixGame& level = Build({Box(5, 5, 1, 1,
                                    Table({{"id", Text("a")},
                                           {"viewType", Text("McEggView0")},
                                           {"scale", Vec(2, 3)},
                                           {"rotation", Text("45")},
                                           {"z", Text("4")}}))});
    LevelBuilderBase& builder = *level.Builder();
    std::shared_ptr<tarvel2d::Node> old = Views(level)[0];
    auto below = std::make_shared<tarvel2d::Node>();
    builder.AddChildBefore(below, *old);
    // AddChildBefore puts the new node one layer below the reference view (4 − 1 = 3), under the
    // same parent.
    EXPECT_EQ(below->Layer(), 3);
    EXPECT_EQ(below->Parent(), level.ContentNode().get());

    auto replacement = std::make_shared<tarvel2d::Node>();
    // ReplaceClipWithNode detaches the old view and returns the replacement. The replacement takes
    // the old view's parent, layer, scale, position and rotation.
    EXPECT_EQ(builder.ReplaceClipWithNode(old, replacement), replacement);
    EXPECT_EQ(old->Parent(), nullptr);
    EXPECT_EQ(replacement->Parent(), level.ContentNode().get());
    EXPECT_EQ(replacement->Layer(), 4);
    EXPECT_EQ(replacement->ScaleVec(), old->ScaleVec());
    EXPECT_EQ(replacement->Position(), old->Position());
    EXPECT_EQ(replacement->Rotation(), old->Rotation());

    auto background = std::make_shared<tarvel2d::Node>();
    level.GameBuilder()->AddAlphaBackground(background);
    // AddAlphaBackground puts the node into the level's background layer, which sits at layer −10.
    EXPECT_EQ(background->Parent(), level.BackgroundLayer().get());
    EXPECT_EQ(level.BackgroundLayer()->Layer(), -10);
}

// The new level's first item would already have made a view before the second item fails. The
// failure message names the item's id, its processor and the offending key.
TEST_F(BuilderTest, AFailedBuildDropsItsWorldAndViewsAndKeepsTheLevelBefore) {
    LumbrixGame& level = Build({Box(
        5, 5, 1, 1, Table({{"id", Text("old")}, {"viewType", Text("McEggView0")}, {"scale", Vec(1, 1)}}))});
    const std::shared_ptr<LevelBuilderBase> before = level.Builder();
    const auto viewsBefore = Views(level);

    const std::string failure = Failure([&] {
        level.ProcessLevel(
            MakeLevel({Box(5, 5, 1, 1, Table({{"viewType", Text("McEnergyView")}, {"scale", Vec(1, 1)}})),
                       Box(9, 5, 1, 1, Table({{"id", Text("bad")}, {"friction", Text("-1")}}))}));
    });
    EXPECT_EQ(
        failure,
        "InvalidDataException: Item `bad` (polygon): Hashtable key `friction`: a friction is 0 or more.");
    // After the throw, the level still holds the builder and views of the previous successful
    // build.
    EXPECT_EQ(level.Builder(), before);
    EXPECT_EQ(Views(level), viewsBefore);
}

// Loads a level by resource name. Then checks the loaded event, the builder's sizes and scale,
// stepping across frames, pausing, and the error for a missing file.
TEST_F(BuilderTest, ALevelLoadsByNameBuildsStepsAndPausesWithItsBase) {
    LumbrixGame& level = NewLevel();
    int loaded = 0;
    level.LevelLoaded().AddListener([&loaded] { ++loaded; });
    level.LoadLevel("level1004iPhone");
    EXPECT_EQ(loaded, 1);
    // This level's builder runs at the game's time scale of 1.2, not 1.
    EXPECT_EQ(level.Builder()->TimeScale(), 1.2f);
    EXPECT_EQ(level.Builder()->LevelSize(), Vector2(1280, 720));
    // The world size is the level size in pixels divided by 30 pixels per metre.
    EXPECT_NEAR(level.Builder()->WorldSize().X, 1280.0f / 30.0f, 1e-3f);
    b2Body* ball = BodyOf(level, "ball");
    ASSERT_NE(ball, nullptr);

    Frames(3);
    EXPECT_EQ(level.FrameCount(), 3);
    // Each frame advances the level time by 1/60, so three frames give 0.05.
    EXPECT_NEAR(level.LevelTime(), 3.0f / 60.0f, 1e-6f);
    const b2Vec2 moving = ball->GetPosition();
    EXPECT_LT(moving.y, 15.0f);

    level.SetPaused(true);
    Frames(3);
    // While paused, frames neither count nor step the world, so the ball stays exactly where it
    // was.
    EXPECT_EQ(level.FrameCount(), 3);
    EXPECT_EQ(ball->GetPosition(), moving);

    const std::string missing = Failure([&] { level.LoadLevel("level999iPhone"); });
    EXPECT_NE(missing.find("FileNotFoundException"), std::string::npos) << missing;
    // A missing level fails with a FileNotFoundException that names the expected .xml file.
    EXPECT_NE(missing.find("level999iPhone.xml"), std::string::npos) << missing;
}

TEST_F(BuilderTest, ALoadThatFailsNamesTheLevelFile) {
    LumbrixGame& level = NewLevel();
    level.LoadLevel("level1001iPhone");
    // The cache hands out the same tables: breaking one breaks the next build of that level.
    std::shared_ptr<Level> cached = level.LevelCache().Load("level1001iPhone");
    // Reaches the first child of the first item in the cached level, the polygon with the id
    // "floor".
    auto floor = AsHashtable((*AsList(AsHashtable((*cached->Items)[0])->GetObject("children")))[0]);
    // Two vertices fall below the polygon processor's three-point minimum.
    floor->Set("vertices", List({Vec(0, 0), Vec(1, 1)}));
    try {
        level.LoadLevel("level1001iPhone");
        // Reaching this line means the load did not throw.
        FAIL() << "the load should fail";
    } catch (const tarvel2d::InvalidDataException& error) {
        // LevelFileError::Describe prefixes the cache's path for the level file to the item's
        // error text.
        EXPECT_EQ(
            LevelFileError::Describe(error),
            level.LevelCache().PathOf("level1001iPhone") +
                ": Item `floor` (polygon): Hashtable key `vertices`: a polygon takes 3 to 8 points, not 2.");
    }
}

} // namespace
} // namespace lumbrix::test
