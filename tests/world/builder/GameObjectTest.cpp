// The game-object bases and the factories: removal, scheduling, the rotation offset, the object,
// background and clip factories.

#include "BuilderFixture.h"

#include "world/BackgroundBase.h"
#include "world/BackgroundFactory.h"
#include "world/BodyClipFactory.h"
#include "content/ClipFactory.h"
#include "world/LumbrixBodyClip.h"
#include "objects/ropes/SnotPoint.h"
#include "engine/content/TarvelContentManager.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Scheduler.h"
#include "engine/util/TypeName.h"
#include "tests/support/FakeServices.h"
#include "tests/support/RecordingRenderer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <regex>
#include <set>
#include <utility>

namespace lumbrix::test {
namespace {

using tarvel2d::Vector2;

// A floor and a crate with a view and a plain object above it.
std::vector<TablePtr> Crate(TablePtr extra = Table()) {
    // The crate's config has id "crate", an empty "dynamic" entry, the McEggView0 view and a 1 × 1
    // scale. The extra entries are copied in after these, so an extra key of the same name
    // replaces them.
    TablePtr config = Table({{"id", Text("crate")},
                             {"dynamic", Text("")},
                             {"viewType", Text("McEggView0")},
                             {"scale", Vec(1, 1)}});
    for (const auto& [key, value] : *extra)
        config->Set(key, value);
    // A floor 40 wide and 1 high centred at (20, 1), with the crate, a 2 × 2 box at (10, 5), above
    // it. Only the crate's config names a view type.
    return {Box(20, 1, 20, 0.5f, Table({{"id", Text("floor")}})), Box(10, 5, 1, 1, config)};
}

// Two DestroyLater calls schedule one task. Three paused frames remove nothing, and the first
// unpaused frame removes the body and detaches the view, while the builder still maps "crate" to
// the object. A call after the task has run schedules nothing.
TEST_F(BuilderTest, DestroyLaterRunsOnceAfterAHundredthOfASecondOfLevelTime) {
    LumbrixGame& level = Build(Crate());
    std::shared_ptr<BodyClip> crate = ObjectOf(level, "crate");
    tarvel2d::Scheduler& scheduler = *level.Scheduler();
    const int bodies = BodyCount(level);

    crate->DestroyLater();
    crate->DestroyLater();
    EXPECT_TRUE(crate->DestroyScheduled());
    // This counts tasks in the level's scheduler, not calls made.
    EXPECT_EQ(scheduler.TaskCount(), 1) << "a second call schedules nothing";
    level.SetPaused(true);
    Frames(3);
    EXPECT_EQ(BodyCount(level), bodies) << "level time stops while the level is paused";
    level.SetPaused(false);
    Frames(1);
    EXPECT_EQ(BodyCount(level), bodies - 1);
    EXPECT_TRUE(crate->BodyRemoved());
    EXPECT_EQ(crate->Body(), nullptr);
    EXPECT_EQ(crate->Clip()->Parent(), nullptr);
    // The crate's view was the level's only view, so none remain.
    EXPECT_TRUE(Views(level).empty());
    EXPECT_EQ(level.Builder()->Objects().at("crate"), crate) << "the builder keeps the object";

    crate->DestroyLater();
    EXPECT_EQ(scheduler.TaskCount(), 0) << "nor after the first has run";
}

// The second RemoveBody takes no second body. Destroy afterwards removes only the view and leaves
// the body count as it was, and the two frames after step the level with the body-less object
// still held.
TEST_F(BuilderTest, DestroyAfterTheBodyWentTakesOnlyTheView) {
    LumbrixGame& level = Build(Crate());
    std::shared_ptr<BodyClip> crate = ObjectOf(level, "crate");
    const int bodies = BodyCount(level);
    crate->RemoveBody();
    crate->RemoveBody();
    EXPECT_EQ(BodyCount(level), bodies - 1);
    ASSERT_EQ(Views(level).size(), 1u);
    crate->Destroy();
    EXPECT_TRUE(Views(level).empty());
    EXPECT_EQ(BodyCount(level), bodies - 1);
    Frames(2);
}

// Destroys itself when it lands, from inside the step.
class Lander : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
    // This runs inside the physics step: with RemoveAtOnce set the body goes at once, otherwise
    // DestroyLater hands removal to the scheduler. Landings counts every call, which is why the
    // test accepts one or more.
    void OnCollisionStartPoint(b2Body* other, b2Contact* contact) override {
        if (RemoveAtOnce)
            RemoveBody();
        else
            DestroyLater();
        ++Landings;
    }
    bool RemoveAtOnce = false;
    int Landings = 0;
};

// Lander is registered under "Lander", and the maker it replaced is put back at the end. For both
// modes, 90 frames (1.5 s) must see the crate land and lose its body, leaving only two bodies. The
// view must be detached only in the DestroyLater mode.
TEST_F(BuilderTest, ObjectsRemoveThemselvesFromCollisionHooks) {
    BodyClipFactory::Maker previous = BodyClipFactory::Register(
        "Lander", [](LevelBuilderBase& builder, const PhysicsItem& item, std::shared_ptr<tarvel2d::Node> view,
                     std::shared_ptr<Hashtable> config) {
            auto lander = BodyClip::Make<Lander>(&builder, item.AsBody(), std::move(view), std::move(config));
            // Only whether "now" is present in the config is read, not its value.
            lander->RemoveAtOnce = lander->Config()->ContainsKey("now");
            return std::static_pointer_cast<BodyClip>(lander);
        });
    for (bool now : {false, true}) {
        TablePtr extra = Table({{"clipType", Text("Lander")}});
        if (now)
            extra->Set("now", Text(""));
        LumbrixGame& level = Build(Crate(extra));
        auto lander = std::dynamic_pointer_cast<Lander>(ObjectOf(level, "crate"));
        ASSERT_NE(lander, nullptr);
        Frames(90);
        EXPECT_GE(lander->Landings, 1) << now;
        EXPECT_EQ(lander->Body(), nullptr) << now;
        EXPECT_EQ(BodyCount(level), 2) << "the ground and the floor remain";
        EXPECT_EQ(lander->Clip()->Parent() == nullptr, !now) << "only Destroy takes the view";
    }
    BodyClipFactory::Register("Lander", std::move(previous));
}

// Two actions are set at 0.03 s and the second is cancelled twice, the second time with nothing
// left to cancel. Nothing runs after 1 frame, the first runs once within 3 frames and does not run
// again in 5 more. Then a 0.01 s action is pending; after an empty level is processed and the
// test's pointer is dropped, the scheduler is empty and the +10 never runs.
TEST_F(BuilderTest, ScheduledActionsRunOnceInLevelTimeAndTheirTokensCancelThem) {
    LumbrixGame& level = Build(Crate());
    std::shared_ptr<BodyClip> crate = ObjectOf(level, "crate");
    int runs = 0;
    crate->Schedule([&runs] { ++runs; }, 0.03f);
    tarvel2d::Action cancelled = crate->Schedule([&runs] { runs += 100; }, 0.03f);
    crate->UnSchedule(cancelled);
    crate->UnSchedule(cancelled);
    Frames(1);
    EXPECT_EQ(runs, 0);
    Frames(2);
    EXPECT_EQ(runs, 1);
    Frames(5);
    EXPECT_EQ(runs, 1);

    // An object that goes takes its pending actions with it.
    crate->Schedule([&runs] { runs += 10; }, 0.01f);
    EXPECT_EQ(level.Scheduler()->TaskCount(), 1);
    level.ProcessLevel(MakeLevel({}));
    crate.reset();
    EXPECT_EQ(level.Scheduler()->TaskCount(), 0);
    Frames(2);
    EXPECT_EQ(runs, 1);
}

// An object whose builder belongs to a plain GameBase cannot schedule: the failure text must start
// with InvalidCastException, and rfind(…, 0) == 0 is a starts-with check.
TEST_F(BuilderTest, SchedulingNeedsARunningLevel) {
    // A game base that is not a running level.
    auto plainGame = std::make_shared<GameBase>();
    auto builder = LevelBuilderBase::Make<LevelBuilderBase>(*plainGame);
    auto object = BodyClip::Make<BodyClip>(builder.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(Failure([&] { object->Schedule([] {}, 1.0f); }).rfind("InvalidCastException", 0), 0u);
}

// With "rotationOffset" 90, the offset reads 90, and both the initial and the current body angle
// are −π/2 rad, which is −90°. After one frame the view's rotation is also −π/2; the "rotation" of
// 30 shows in none of these.
TEST_F(BuilderTest, TheRotationOffsetTurnsTheViewAgainstTheBody) {
    LumbrixGame& level = Build(Crate(Table({{"rotationOffset", Text("90")}, {"rotation", Text("30")}})));
    std::shared_ptr<BodyClip> crate = ObjectOf(level, "crate");
    EXPECT_FLOAT_EQ(crate->RotationOffset(), 90.0f);
    EXPECT_FLOAT_EQ(crate->InitialBodyAngle(), -std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(crate->BodyAngle(), -std::numbers::pi_v<float> / 2);
    Frames(1);
    EXPECT_FLOAT_EQ(crate->Clip()->Rotation(), -std::numbers::pi_v<float> / 2);
}

// Worked: the crate sits at (10, 5), so a touch at (13, 9) is √(3² + 4²) = 5 away.
TEST_F(BuilderTest, GameObjectsMeasureTouchDistanceFromTheirBody) {
    LumbrixGame& level = Build(Crate(Table({{"clipType", Text("StoneBodyClip")}})));
    auto stone = std::dynamic_pointer_cast<LumbrixBodyClip>(ObjectOf(level, "crate"));
    ASSERT_NE(stone, nullptr);
    EXPECT_FLOAT_EQ(stone->TouchDistance({13, 9}), 5.0f);
    EXPECT_EQ(&stone->Game(), &level);
    EXPECT_EQ(stone->Builder(), level.GameBuilder());
}

// Names match exactly: a lower-case first letter or a trailing space finds no maker and gives
// nullptr. Kinds marked NeedsItem must throw on an empty item. Each other kind is made without
// item or view, its dynamic type's short name must equal the kind name, and a null config becomes
// a table. Hint kinds get a text config.
TEST_F(BuilderTest, TheFactoryKnowsEachClassByItsExactName) {
    // This program links the game library plainly: its kinds are there because main registered them.
    const std::vector<BodyClipFactory::Kind>& kinds = BodyClipFactory::Kinds();
    ASSERT_FALSE(kinds.empty());
    for (const BodyClipFactory::Kind& kind : kinds)
        EXPECT_TRUE(BodyClipFactory::Knows(kind.Name)) << kind.Name;
    LumbrixGame& level = Build({});
    LevelBuilderBase& builder = *level.Builder();
    EXPECT_EQ(BodyClipFactory::Create("heroBodyClip", builder, {}, nullptr, nullptr), nullptr);
    EXPECT_EQ(BodyClipFactory::Create("HeroBodyClip ", builder, {}, nullptr, nullptr), nullptr);
    // Every kind makes its class on no item and no view, unless its record says it needs them (the
    // hero, springs, ropes and suckers their body or rope, the ground its outline, a teleport its
    // colour, spikes their view type, a leaf its "rotationSpeed" ...): then making one fails.
    for (const BodyClipFactory::Kind& kind : kinds) {
        const std::string& name = kind.Name;
        if (kind.NeedsItem) {
            EXPECT_THROW(BodyClipFactory::Create(name, builder, {}, nullptr, nullptr), std::exception) << name;
            continue;
        }
        // Hints need their text.
        const std::shared_ptr<Hashtable> config =
            name.ends_with("Hint") ? Table({{"textData", Table({{"text", Text("HINT_GROUND")},
                                                                {"fontSize", Text("30")},
                                                                {"textAlign", Text("center")},
                                                                {"textPosition", Vec(0, 0)},
                                                                {"textSize", Vec(100, 20)}})}})
                                   : nullptr;
        std::shared_ptr<BodyClip> object = BodyClipFactory::Create(name, builder, {}, nullptr, config);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*object)), name);
        EXPECT_NE(object->Config(), nullptr) << "a missing config becomes an empty table";
    }
}

// What the tools and tests read of a kind: a record they need a field of and lack is a fault here,
// not a wrong figure later.
TEST_F(BuilderTest, EveryKindRecordHoldsWhatTheToolsNeed) {
    // Each record needs a unique non-empty name, a maker and a word, and KindOf must return that
    // very record. It needs idea words when a finger takes it. CountOf is null exactly when Shapes
    // and Limit are both 0, otherwise it mirrors them, with a Plural text exactly when Limit is
    // nonzero.
    std::set<std::string> names;
    for (const BodyClipFactory::Kind& kind : BodyClipFactory::Kinds()) {
        SCOPED_TRACE(kind.Name);
        EXPECT_FALSE(kind.Name.empty());
        EXPECT_TRUE(names.insert(kind.Name).second) << "recorded twice";
        EXPECT_TRUE(kind.Make);
        EXPECT_FALSE(kind.Word.empty());
        EXPECT_EQ(BodyClipFactory::KindOf(kind.Name), &kind);
        // The pack checks read which kinds a level's idea names by these words.
        if (kind.FingerTakes)
            EXPECT_FALSE(kind.IdeaWords.empty());
        const BodyClipFactory::KindCount* count = BodyClipFactory::CountOf(kind.Name);
        if (kind.Count.Shapes == 0 && kind.Count.Limit == 0) {
            EXPECT_EQ(count, nullptr);
        } else {
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->Shapes, kind.Count.Shapes);
            EXPECT_EQ(count->Limit, kind.Count.Limit);
            // A bound names its kind in a refusal.
            EXPECT_EQ(count->Limit == 0, count->Plural.empty());
        }
    }
    EXPECT_EQ(BodyClipFactory::KindOf("NoSuchClip"), nullptr);
}

// Every kind a level of tools/levels names (the pack's and the samples') is known, but the one sample
// that names an unknown kind on purpose.
TEST_F(BuilderTest, EveryKindTheLevelsNameIsRegistered) {
    // This captures the quoted value of each clipType attribute. directory_iterator reads only the
    // folder's top level, and the HeroBodyClip check shows the scan found levels at all.
    static const std::regex clipType(R"re(clipType="([^"]+)")re");
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels")) {
        if (entry.path().extension() != ".xml")
            continue;
        std::ifstream file(entry.path());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), clipType); it != std::sregex_iterator(); ++it)
            named.insert((*it)[1]);
    }
    ASSERT_TRUE(named.contains("HeroBodyClip"));
    for (const std::string& name : named)
        if (name != "NoSuchClip")
            EXPECT_NE(BodyClipFactory::KindOf(name), nullptr) << name;
}

// Each record is refused with its exact ArgumentException text. Afterwards the kind count is
// unchanged, none of the three new names is known, and StoneBodyClip still makes a StoneBodyClip,
// so the duplicate did not replace the existing record.
TEST_F(BuilderTest, AKindRecordWithoutWhatTheToolsNeedIsRefused) {
    const BodyClipFactory::Maker maker = [](LevelBuilderBase& builder, const PhysicsItem& item,
                                            std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config) {
        return BodyClip::Make<BodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
    };
    struct Case {
        BodyClipFactory::Kind Kind;
        const char* Refusal;
    };
    const Case cases[] = {
        {{.Name = "", .Make = maker, .Word = "thing"}, "A kind has no name."},
        {{.Name = "TestNoMaker", .Word = "thing"}, "The kind 'TestNoMaker' has no maker."},
        {{.Name = "TestNoWord", .Make = maker}, "The kind 'TestNoWord' has no word."},
        {{.Name = "TestNoIdea", .Make = maker, .FingerTakes = true, .Word = "thing"},
         "The kind 'TestNoIdea' has no idea word, yet a finger takes it."},
        {{.Name = "StoneBodyClip", .Make = maker, .Word = "thing"}, "The kind 'StoneBodyClip' has a record already."},
    };
    const std::size_t before = BodyClipFactory::Kinds().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind.Name);
        try {
            BodyClipFactory::RegisterKind(c.Kind);
            // Reaching this line means RegisterKind returned; an exception of any other type
            // escapes the try and fails the test.
            ADD_FAILURE() << "registered";
        } catch (const tarvel2d::ArgumentException& error) {
            EXPECT_STREQ(error.what(), c.Refusal);
        }
    }
    EXPECT_EQ(BodyClipFactory::Kinds().size(), before);
    for (const char* name : {"TestNoMaker", "TestNoWord", "TestNoIdea"})
        EXPECT_FALSE(BodyClipFactory::Knows(name)) << name;
    // The refused record took nothing of the one it would have replaced.
    LumbrixGame& level = Build({});
    std::shared_ptr<BodyClip> stone = BodyClipFactory::Create("StoneBodyClip", *level.Builder(), {}, nullptr, nullptr);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*stone)), "StoneBodyClip");
}

TEST_F(BuilderTest, TheFactoryConvertsItsArgumentsOrFailsWithAnInvalidCast) {
    LumbrixGame& level = Build(Crate());
    LevelBuilderBase& builder = *level.Builder();
    auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(ObjectOf(level, "crate")->Clip());
    ASSERT_NE(sprite, nullptr);
    auto node = std::make_shared<tarvel2d::Node>();
    auto body = PhysicsItem::OfBody(BodyOf(level, "floor"));
    auto baseBuilder = LevelBuilderBase::Make<LevelBuilderBase>(level);

    struct Case {
        const char* Name;
        LevelBuilderBase* Builder;
        PhysicsItem Item;
        std::shared_ptr<tarvel2d::Node> View;
        bool Fails;
    };
    // FadeHint accepts a sprite view but not a plain node, and KaktusBodyClip rejects a plain
    // node. SpikesFlowerBodyClip and StoneBodyClip reject the base builder, and Stone also rejects
    // a placeholder item. SnotBodyClip rejects both a body and int data, while PlasticineBodyClip
    // takes a vector of points.
    const Case cases[] = {
        {"FadeHint", &builder, PhysicsItem::Placeholder(), sprite, false},
        {"FadeHint", &builder, PhysicsItem::Placeholder(), node, true},
        {"KaktusBodyClip", &builder, body, node, true},
        {"EndHeroBodyClip", &builder, body, sprite, false},
        {"SpikesFlowerBodyClip", baseBuilder.get(), body, nullptr, true},
        {"StoneBodyClip", baseBuilder.get(), body, nullptr, true},
        {"DestroyOnHitClip", baseBuilder.get(), {}, nullptr, false},
        {"StoneBodyClip", &builder, PhysicsItem::Placeholder(), nullptr, true},
        {"SnotBodyClip", &builder, body, nullptr, true},
        {"SnotBodyClip", &builder, PhysicsItem::OfData(std::make_shared<int>(1)), nullptr, true},
        {"PlasticineBodyClip", &builder,
         PhysicsItem::OfData(
             std::make_shared<std::vector<Vector2>>(std::vector<Vector2>{{1, 1}, {5, 1}, {5, 3}, {1, 3}})),
         nullptr, false},
    };
    const std::shared_ptr<Hashtable> hintText = Table({{"textData", Table({{"text", Text("HINT_GROUND")},
                                                                          {"fontSize", Text("30")},
                                                                          {"textAlign", Text("center")},
                                                                          {"textPosition", Vec(0, 0)},
                                                                          {"textSize", Vec(100, 20)}})}});
    for (const Case& c : cases) {
        const std::shared_ptr<Hashtable> config = std::string(c.Name).ends_with("Hint") ? hintText : nullptr;
        const std::string failure =
            Failure([&] { BodyClipFactory::Create(c.Name, *c.Builder, c.Item, c.View, config); });
        // A failing case must throw an InvalidCastException, and a passing one must throw nothing;
        // the second check catches any other failure text.
        EXPECT_EQ(failure.rfind("InvalidCastException", 0) == 0, c.Fails) << c.Name << ": " << failure;
        if (!c.Fails) {
            EXPECT_EQ(failure, "") << c.Name;
        }
    }
    // A missing name is refused as an invalid cast as well.
    EXPECT_EQ(Failure([&] {
                  BodyClipFactory::Create(std::nullopt, builder, PhysicsItem::Placeholder(), nullptr,
                                          nullptr);
              }).rfind("InvalidCastException", 0),
              0u);
}

// A dynamic box with StickyBodyClip ends up kinematic. A SnotPoint made on a point item adds its
// own static sensor body at (3, 4) with radius 20/30 ≈ 0.667, and PhysicsWorld maps that body back
// to the object.
TEST_F(BuilderTest, SomeClassesTakeAStepAfterConstruction) {
    LumbrixGame& level = Build(
        {Box(5, 5, 1, 1,
             Table({{"id", Text("sticky")}, {"dynamic", Text("")}, {"clipType", Text("StickyBodyClip")}}))});
    EXPECT_EQ(BodyOf(level, "sticky")->GetType(), b2_kinematicBody);

    // A rope point on a point makes its own static sensor circle of 20 pixels there.
    const int bodies = BodyCount(level);
    std::shared_ptr<BodyClip> point = BodyClipFactory::Create("SnotPoint", *level.Builder(),
                                                              PhysicsItem::OfPoint({3, 4}), nullptr, nullptr);
    ASSERT_NE(point, nullptr);
    ASSERT_NE(point->Body(), nullptr);
    EXPECT_EQ(BodyCount(level), bodies + 1);
    EXPECT_EQ(point->Body()->GetType(), b2_staticBody);
    EXPECT_EQ(point->Body()->GetPosition(), b2Vec2(3, 4));
    const b2Fixture* circle = point->Body()->GetFixtureList();
    EXPECT_TRUE(circle->IsSensor());
    EXPECT_FLOAT_EQ(circle->GetShape()->m_radius, 20.0f / 30.0f);
    EXPECT_EQ(PhysicsWorld::ObjectOf(point->Body()), point);
}

// A class of later work taking a stand-in's name.
class RealStone : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
};

// Register returns the maker it replaces, which must be non-empty. While RealStone is registered,
// a crate of that clip type is a RealStone; once the returned maker is put back, a new build gives
// a StoneBodyClip again.
TEST_F(BuilderTest, ARegisteredClassTakesTheStandInsPlace) {
    BodyClipFactory::Maker previous = BodyClipFactory::Register(
        "StoneBodyClip", [](LevelBuilderBase& builder, const PhysicsItem& item,
                            std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config) {
            return std::static_pointer_cast<BodyClip>(
                BodyClip::Make<RealStone>(&builder, item.AsBody(), std::move(view), std::move(config)));
        });
    ASSERT_TRUE(previous);
    LumbrixGame& level = Build(Crate(Table({{"clipType", Text("StoneBodyClip")}})));
    EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*ObjectOf(level, "crate"))), "RealStone");
    BodyClipFactory::Register("StoneBodyClip", std::move(previous));
    LumbrixGame& again = Build(Crate(Table({{"clipType", Text("StoneBodyClip")}})));
    EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*ObjectOf(again, "crate"))), "StoneBodyClip");
}

// Each name in Names makes a background of exactly that short type, keeping the clip, config and
// game it was given. A lower-case name or no name throws InvalidDataException naming the type, ''
// for none.
TEST_F(BuilderTest, BackgroundsAreMadeByTheirExactTypeName) {
    LumbrixGame& level = NewLevel();
    auto clip = std::make_shared<tarvel2d::Node>();
    auto config = Table({{"speed", Text("2")}});
    const std::vector<std::string> types = BackgroundFactory::Names();
    ASSERT_TRUE(std::find(types.begin(), types.end(), "BackgroundBase") != types.end());
    for (const std::string& type : types) {
        std::shared_ptr<BackgroundBase> background = BackgroundFactory::Create(type, clip, config, level);
        ASSERT_NE(background, nullptr) << type;
        EXPECT_EQ(tarvel2d::ShortTypeName(typeid(*background)), type);
        EXPECT_EQ(background->Clip(), clip);
        EXPECT_EQ(background->Config(), config);
        EXPECT_EQ(&background->Game(), &level);
    }
    EXPECT_EQ(Failure([&] { BackgroundFactory::Create(std::string("moveBackground"), clip, config, level); }),
              "InvalidDataException: No background type 'moveBackground'.");
    EXPECT_EQ(Failure([&] { BackgroundFactory::Create(std::nullopt, clip, config, level); }),
              "InvalidDataException: No background type ''.");

    // A program that forgot to register the kinds is told that, not that the level's type is wrong.
    std::vector<std::pair<std::string, BackgroundFactory::Maker>> taken;
    // Every maker is swapped for an empty one. Failure catches the throw, so the restoring loop
    // always runs, and Names must then equal the list from before.
    for (const std::string& type : types)
        taken.emplace_back(type, BackgroundFactory::Register(type, {}));
    const std::string unregistered =
        Failure([&] { BackgroundFactory::Create(std::string("LightPowerBackground"), clip, config, level); });
    for (auto& [type, maker] : taken)
        BackgroundFactory::Register(type, std::move(maker));
    EXPECT_EQ(unregistered, "InvalidDataException: No background type 'LightPowerBackground': no kinds are "
                            "registered (RegisterKinds() was not called).");
    EXPECT_EQ(BackgroundFactory::Names(), types);
}

TEST_F(BuilderTest, TheClipFactoryMakesNodesByNameOrPath) {
    // A bare name resolves to "chapter4/McEggView0", and a path is kept as given.
    auto byName = std::dynamic_pointer_cast<tarvel2d::Sprite>(ClipFactory::Create("McEggView0"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->SpriteData()->Name(), "chapter4/McEggView0");
    auto byPath = std::dynamic_pointer_cast<tarvel2d::Sprite>(ClipFactory::Create("newFriend/McEggView0_7"));
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(byPath->SpriteData()->Name(), "newFriend/McEggView0_7");
    // An unknown bare name gives an empty node and one trace line, while an unknown path throws.
    EXPECT_EQ(ClipFactory::Create("McNoSuchClip")->Children().Count(), 0);
    EXPECT_EQ(traces, std::vector<std::string>{"Cannot find McNoSuchClip"});
    EXPECT_NE(Failure([] { ClipFactory::Create("nowhere/McNoSuchClip"); }), "");
}

// Content files by name, counting every open.
class CountingFiles : public MemoryFiles {
public:
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        // Every open is recorded before the memory files serve it, including opens of missing
        // files.
        Opened.push_back(path);
        return MemoryFiles::OpenFile(path);
    }
    std::vector<std::string> Opened;
};

// The first bytes of a PNG file of 4 x 4 pixels, as much as the recording renderer reads.
std::string PngHeader() {
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    4,    0, 0, 0, 4};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// ropeA has only a plain file, and ropeB has both. The first manager tries ropeA.x0.5.png and then
// ropeA.png; a second fresh manager opens only ropeA.png, so the miss is remembered past one
// manager. ropeB opens only its scaled file at 0.5 and only its plain file at 1.0, and the missing
// ropeC throws after one open.
TEST_F(BuilderTest, AMissingScaledTextureIsTriedOnceThenThePlainOneServes) {
    CountingFiles files;
    files.Files["Graphics/textures/ropeA.png"] = PngHeader();
    files.Files["Graphics/textures/ropeB.png"] = PngHeader();
    files.Files["Graphics/textures/ropeB.x0.5.png"] = PngHeader();
    RecordingRenderer renderer;
    // PNGs only: the opens counted are the scale's tries, not the LZ4 form's.
    tarvel2d::ContentFormats formats;
    // With the packed image form cleared, PNG is the only format, so each try is exactly one open.
    formats.PackedImage.clear();
    auto fresh = [&] { return std::make_unique<tarvel2d::TarvelContentManager>(files, renderer, formats); };

    auto first = fresh();
    EXPECT_NE(ClipFactory::GetTexture("ropeA", *first, 0.5f), nullptr);
    EXPECT_EQ(files.Opened,
              (std::vector<std::string>{"Graphics/textures/ropeA.x0.5.png", "Graphics/textures/ropeA.png"}));
    files.Opened.clear();
    auto second = fresh();
    ClipFactory::GetTexture("ropeA", *second, 0.5f);
    EXPECT_EQ(files.Opened, std::vector<std::string>{"Graphics/textures/ropeA.png"});

    files.Opened.clear();
    ClipFactory::GetTexture("ropeB", *fresh(), 0.5f);
    EXPECT_EQ(files.Opened, std::vector<std::string>{"Graphics/textures/ropeB.x0.5.png"});
    files.Opened.clear();
    ClipFactory::GetTexture("ropeB", *fresh(), 1.0f);
    EXPECT_EQ(files.Opened, std::vector<std::string>{"Graphics/textures/ropeB.png"});

    files.Opened.clear();
    EXPECT_NE(Failure([&] { ClipFactory::GetTexture("ropeC", *fresh(), 1.0f); }), "");
    EXPECT_EQ(files.Opened, std::vector<std::string>{"Graphics/textures/ropeC.png"});
}

TEST_F(BuilderTest, TheGamesTexturesComeAtItsPreferredScale) {
    // Called without a manager or scale; the check is only that a texture comes back.
    EXPECT_NE(ClipFactory::GetTexture("McTailTexture"), nullptr);
}

} // namespace
} // namespace lumbrix::test
