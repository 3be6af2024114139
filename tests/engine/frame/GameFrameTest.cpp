/*
 * Drives a test game through its fixture and checks the frame loop. It checks the order in which
 * posted actions, input controllers, scheduler, tweener and node tree run within one update, the
 * clamping of the step, and how an inactive window or disabled input limits which controllers run.
 * It also checks when the root node is built and what Initialize sets up. Further tests cover the
 * per-folder service interfaces following the most recently built game, the counter's window, the
 * exiting flag, font loading and the controller's relay of the host size event. The logging
 * doubles write their entries into the fixture's CallLog.
 */
#include "tests/engine/frame/TestGame.h"

#include "engine/sound/SoundManager.h"
#include "engine/text/FontRegistry.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumbrix::test {
namespace {

// Logs its own update with the step it was given.
class LoggingNode : public Node {
public:
    // Holds a reference to the log, so the log must outlive the node.
    LoggingNode(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Update(float seconds) override { log_.Add(name_ + " " + std::to_string(seconds)); }

private:
    CallLog& log_;
    std::string name_;
};

TEST(GameFrame, RunsItsSystemsInOrderWithTheStepClamped) {
    GameFixture f;
    auto& log = f.Log;
    // The root is null until the first update, so nodes can only be added after this; the log is
    // cleared to drop this frame's entries.
    f.Game->Update(0); // makes the root
    log.Entries.clear();

    f.Game->DelayedActions().Post([&log] { log.Add("posted"); });
    f.Game->Scheduler().Schedule([&log] { log.Add("scheduler"); }, 0.0f);
    // A 0.01 second tween completes within the clamped step of 0.04 seconds.
    f.Game->GetTweener().Start(0.01f).OnComplete([&log] { log.Add("tweener"); });
    f.Game->Root()->AddChild(std::make_shared<LoggingNode>(log, "node"));

    // The 0.5 second step is clamped, so the node below logs 0.04.
    f.Game->Update(0.5f);

    // Touch dispatch may read the mouse too (held buttons are pseudo-touches), so the mouse
    // controller's own read is the last one.
    auto first = [&log](const std::string& entry) {
        // Index of the first matching entry, or the log's size if there is none.
        return std::find(log.Entries.begin(), log.Entries.end(), entry) - log.Entries.begin();
    };
    auto last = [&log](const std::string& entry) {
        // Index of the last matching entry, found by searching from the back. In {x, y, x} the
        // reverse search stops at the last x, rend minus that iterator is 3, and minus 1 gives
        // index 2. A missing entry gives -1.
        return log.Entries.rend() - std::find(log.Entries.rbegin(), log.Entries.rend(), entry) - 1;
    };
    // These must appear in this order, each system running after the one listed before it.
    const std::vector<long> positions{first("posted"),
                                      first("keys"),
                                      first("touches"),
                                      first("scheduler"),
                                      last("mouse"),
                                      first("tweener"),
                                      first("node " + std::to_string(0.04f))};
    // Posted delayed actions run first in the frame.
    EXPECT_EQ(positions.front(), 0);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << ::testing::PrintToString(log.Entries);
    EXPECT_LT(first("scheduler"), last("mouse"));
    // A missing node entry would give the log's size here, so this proves the node ran with the
    // clamped step.
    EXPECT_LT(positions.back(), static_cast<long>(log.Entries.size()))
        << ::testing::PrintToString(log.Entries);
}

TEST(GameFrame, InactiveWindowStillUpdatesKeysButNotTouchesOrMouse) {
    GameFixture f;
    f.Game->Update(0.016f); // first use: controllers may take their baselines
    f.Log.Entries.clear();
    // With the host inactive, only the key controller logs.
    f.Host.Active = false;
    f.Game->Update(0.016f);
    EXPECT_EQ(f.Log.Entries, std::vector<std::string>{"keys"});

    f.Log.Entries.clear();
    f.Host.Active = true;
    // With input disabled, no controller logs, even in an active window.
    f.Game->SetInputEnabled(false);
    f.Game->Update(0.016f);
    EXPECT_TRUE(f.Log.Entries.empty());
}

TEST(GameFrame, RootIsMadeOnceByTheFirstUpdateOrDraw) {
    {
        GameFixture f;
        EXPECT_EQ(f.Game->Root(), nullptr);
        f.Game->Update(0);
        ASSERT_NE(f.Game->Root(), nullptr);
        // Neither a draw nor a later update builds a second root; RootsMade counts constructions.
        f.Game->Draw();
        f.Game->Update(0.01f);
        EXPECT_EQ(f.Game->RootsMade, 1);
        EXPECT_EQ(f.Game->Root()->ScreenSize(), Vector2(1280, 720));
    }
    {
        GameFixture f;
        // Drawing first builds the root too.
        f.Game->Draw();
        ASSERT_NE(f.Game->Root(), nullptr);
        EXPECT_EQ(f.Game->RootsMade, 1);
        // The root drew with the game's batch selector and has a visual state with the game's axis.
        EXPECT_EQ(f.Game->Root()->GetBatchSelector(), &f.Game->GetBatchSelector());
        EXPECT_EQ(f.Game->Root()->GetVisualState()->Axis, Vector2(1, -1));
    }
}

TEST(GameFrame, InitializeSetsUpHostAndContent) {
    GameFixture f;
    EXPECT_TRUE(f.Host.MouseVisible);
    EXPECT_EQ(f.Host.TargetTicks, 166667);
    EXPECT_EQ(f.Controller->Content().RootDirectory(), "Content");
    ASSERT_NE(f.Game->Config(), nullptr);
    EXPECT_EQ(f.Game->Config()->FrameRate, 30.0f);
    EXPECT_NE(f.Game->Config()->Loader, nullptr);
    EXPECT_EQ(&SoundManager::Backend(), &f.Audio);
    // Instance() points to the fixture's game once that game is built.
    EXPECT_EQ(Tarvel2DGame::Instance(), f.Game.get());
    EXPECT_EQ(f.Game->BackgroundColor(), Color(0, 0, 0, 255));
}

// The folders below the game base reach it through their own interfaces; each is the most
// recently constructed game, as Instance() is, and reads what the game reads for itself.
std::vector<bool> ServicesAre(Tarvel2DGame* game) {
    // True at each position where that interface's Current() is the given game, so passing nullptr
    // checks that all six were cleared.
    return {IContentServices::Current() == game, IInputServices::Current() == game,
            ISceneServices::Current() == game,   ITextServices::Current() == game,
            IAnimationServices::Current() == game, ISoundServices::Current() == game};
}

TEST(GameFrame, EveryFolderReachesTheMostRecentGameForItsLife) {
    const std::vector<bool> all(6, true);
    {
        TestGame bare; // not initialised: no controller, no config
        EXPECT_EQ(ServicesAre(&bare), all);
        // Without Initialize there is no controller, so these accessors give null, and the
        // config-backed values read mouse speed 1, frame rate 30 and default batch properties.
        EXPECT_EQ(bare.ControllerContent(), nullptr);
        EXPECT_EQ(bare.InputSource(), nullptr);
        EXPECT_EQ(bare.ControllerFiles(), nullptr);
        EXPECT_EQ(bare.MouseSpeed(), 1.0f);
        EXPECT_EQ(bare.FrameRate(), 30.0f);
        EXPECT_EQ(bare.DefaultBatchProperties(), SpriteBatchProperties{});
    }
    // Destroying the only game clears all six interfaces.
    EXPECT_EQ(ServicesAre(nullptr), all);

    auto f = std::make_unique<GameFixture>();
    Tarvel2DGame* game = f->Game.get();
    EXPECT_EQ(ServicesAre(game), all);
    // After Initialize the accessors forward to the fixture's controller, input and files.
    EXPECT_EQ(game->ControllerContent(), &f->Controller->Content());
    EXPECT_EQ(game->InputSource(), &f->Input);
    EXPECT_EQ(game->ControllerFiles(), &f->Files);
    EXPECT_EQ(game->HostClientSize(), (Point{1280, 720}));
    // Host flags are read on each call, so changing them after Initialize shows at once.
    f->Host.Active = false;
    f->Host.FullScreen = true;
    EXPECT_FALSE(game->IsHostActive());
    EXPECT_TRUE(game->IsHostFullScreen());
    // Config changes show in the accessors at once.
    game->Config()->MouseSpeed = 2.0f;
    game->Config()->FrameRate = 24.0f;
    game->Config()->SpriteBatchProperties = {BlendMode::Additive, SamplerMode::LinearWrap};
    EXPECT_EQ(game->MouseSpeed(), 2.0f);
    EXPECT_EQ(game->FrameRate(), 24.0f);
    EXPECT_EQ(game->DefaultBatchProperties(),
              SpriteBatchProperties(BlendMode::Additive, SamplerMode::LinearWrap));

    // A newer game takes over; the older one leaving does not take it away from the newer.
    auto newer = std::make_unique<TestGame>();
    EXPECT_EQ(ServicesAre(newer.get()), all);
    // Destroying the older fixture leaves the newer game current.
    f.reset();
    EXPECT_EQ(ServicesAre(newer.get()), all);
    newer.reset();
    EXPECT_EQ(ServicesAre(nullptr), all);
    EXPECT_EQ(Tarvel2DGame::Instance(), nullptr);
}

TEST(GameFrame, CounterSumsTheClampedStepAndCountsUpdatedNodes) {
    GameFixture f;
    f.Game->Update(0); // the first of the 60-update window
    f.Game->Root()->AddChild(std::make_shared<Node>());
    for (int i = 0; i < 58; ++i) {
        f.Game->Update(0.5f);
    }
    // The first update counted the root alone; each of the 58 later updates counts the root and
    // its child, so 1 + 58 * 2 = 117.
    EXPECT_EQ(f.Game->Counter().UpdatedNodes(), 1 + 58 * 2);
    f.Game->Update(0.5f); // 60th update: measured and reset
    // The window has 60 updates: the first adds 0 seconds and the other 59 add 0.04 each after
    // clamping, so 60 / 2.36 is about 25.4.
    EXPECT_NEAR(f.Game->Counter().Fps(), 60.0f / (59 * 0.04f), 0.01f);
    EXPECT_EQ(f.Game->Counter().UpdatedNodes(), 0);
}

TEST(GameFrame, ExitingCanBeRequestedByTheGameAndIsSetByOnExiting) {
    GameFixture f;
    EXPECT_FALSE(f.Game->IsExiting());
    f.Game->SetIsExiting(true); // the menu's quit
    EXPECT_TRUE(f.Game->IsExiting());

    GameFixture g;
    int ran = 0;
    g.Game->SetExiting([&ran] { ++ran; });
    // OnExiting sets the flag and runs the handler once.
    g.Game->OnExiting();
    EXPECT_TRUE(g.Game->IsExiting());
    EXPECT_EQ(ran, 1);
}

TEST(GameFrame, FontsFailBeforeLoadFontsAndAReloadDisposesTheOldFace) {
    GameFixture f;
    try {
        // Fonts() throws until LoadFonts has run.
        f.Game->Fonts();
        FAIL() << "no exception";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "LoadFonts must be called before labels are created.");
    }

    f.Files.Files["Content/fonts/fonts.json"] =
        R"({"default": {"file": "a.ttf"}, "EN": {"file": "b.ttf", "scale": 1.5}})";
    f.Files.Files["Content/fonts/a.ttf"] = "A";
    f.Files.Files["Content/fonts/b.ttf"] = "B";
    // "en" picks the "EN" entry, which gives b.ttf at scale 1.5.
    f.Game->LoadFonts("en");
    std::shared_ptr<IFontFace> first = f.Game->Fonts().SharedFace();
    EXPECT_EQ(f.Game->Fonts().FontFile(), "b.ttf");
    EXPECT_EQ(f.Game->Fonts().Scale(), 1.5f);

    f.Game->LoadFonts("xx"); // unknown key: the default entry
    // The face kept from the first load is disposed by the reload.
    EXPECT_TRUE(first->IsDisposed());
    EXPECT_EQ(f.Game->Fonts().FontFile(), "a.ttf");
    EXPECT_FALSE(f.Game->Fonts().Face().IsDisposed());
}

TEST(GameFrame, ControllerRelaysTheHostSizeEventUntilDisposed) {
    GameFixture f;
    int raised = 0;
    f.Controller->ClientSizeChanged().AddListener([&raised] { ++raised; });
    // The controller registered exactly one handler with the host, and calling it raises the
    // controller's event.
    ASSERT_EQ(f.Host.SizeHandlers.size(), 1u);
    f.Host.SizeHandlers[0]();
    EXPECT_EQ(raised, 1);
    // Dispose takes the handler off the host.
    f.Controller->Dispose();
    EXPECT_TRUE(f.Host.SizeHandlers.empty());
}

} // namespace
} // namespace lumbrix::test
