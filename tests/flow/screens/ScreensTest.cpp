// The built program on every screen at several window sizes, each size on a private X server of its
// own and all sizes at once: the screens shot and their node trees dumped at fixed frames, then
// measured (scale, overlaps, spills, touch areas, shading, edges, contrast), and one contact sheet
// a size written as build/screens-<width>x<height>.png.

#include "tests/flow/screens/ScreenChecks.h"
#include "tests/flow/screens/ScreenSession.h"
#include "tests/support/Needs.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

namespace {

const std::string Thirtieths = "--frame-time 0.0333333";

// Chapter 0 won with three stars: chapter 1 opens, chapter 2 stays locked, the bonus chapter shows
// a few of its levels and the notice for the rest.
const char* const ScreensProgress = "complete chapter:0 3 10 unlock 1";

// Every run, the frames at which its screens are shot. Each run starts with the window at the
// session's size; frames are of 1/30 s (half the frames to draw, and the same moments on any
// machine) unless the run says otherwise.
std::vector<ScreenRun> ScreensRuns() {
    using S = ScreenSession;
    std::vector<ScreenRun> runs;
    // A first start: the splash, the notice after it, the first level with the rose's intro, each of
    // its titles shown in full over the night that slowly lifts.
    runs.push_back({"start", false, "", Thirtieths,
                    S::Take(75, "splash") + "80:key:back\n" + S::Take(130, "headphones") + S::Take(300, "level0") +
                        S::Take(400, "level0-graphics") + S::Take(512, "level0-music") +
                        S::Take(626, "level0-inspired"),
                    627});
    // Level 45: the level, the veil of a restart, the pause panel; each shading shot after a shot
    // of the level just before it.
    runs.push_back({"level", true, "", Thirtieths + " --level 45",
                    S::Take(60, "level45") + "61:key:f5\n" + S::Take(70, "veil") + S::Take(100, "level45-paused") +
                        "101:key:back\n" + S::Take(130, "pause"),
                    131});
    // Level 45 played through by its recorded solution, beating a saved one-star record: its
    // level-complete view with the record badge.
    std::ifstream touches(std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels" / "level45.touches");
    std::string solution = "coords level\n";
    for (std::string line; std::getline(touches, line);) {
        if (!line.empty() && line[0] != '#')
            solution += line + "\n";
    }
    runs.push_back({"finish", true, "complete 45 1 600", "--level 45", S::Take(640, "finish") + solution, 642});
    // Back skips the splash and the notice: the menu rests on the first planet, its background faded in,
    // from frame 190. Then the grid of chapter 0 while the menu's overlay fades off it, and after the
    // overlay has gone and the graphics device was lost while it came in: the fitted tiles keep their size.
    ScreenRun menu{"menu",
                   true,
                   ScreensProgress,
                   Thirtieths + " --lose-device 240",
                   "3:key:back\n20:key:back\n" + S::Take(190, "menu") + "200:key:enter\n" +
                       S::Take(235, "grid0-fade") + S::Take(280, "grid0"),
                   281};
    menu.Expect = "Graphics device lost";
    runs.push_back(menu);
    // The locked chapter 2, the balloon planet's title, then the bonus chapter's grid, each after a
    // lost device.
    ScreenRun planets{"planets",
                      true,
                      ScreensProgress,
                      Thirtieths + " --lose-device 190 --lose-device 350",
                      "3:key:back\n20:key:back\n150:key:right\n170:key:right\n" + S::Take(220, "locked") +
                          "225:key:right\n240:key:right\n255:key:right\n" + S::Take(300, "newfriend") +
                          "305:key:right\n340:key:enter\n" + S::Take(420, "grid6"),
                      421};
    planets.Expect = "Graphics device lost";
    runs.push_back(planets);
    // A hint's text over a pale sky and one over darker hills, each shown in full from frame 120.
    runs.push_back({"hint-pale", true, "", Thirtieths + " --level 18", S::Take(125, "hint18"), 126});
    runs.push_back({"hint-dark", true, "", Thirtieths + " --level 3", S::Take(125, "hint3"), 126});
    // The final level's outro over the rose's ending, at frames of 0.04 s so that it comes soon.
    ScreenRun outro{"outro",
                    true,
                    "complete chapter:0 3 10 complete chapter:1 3 10 complete chapter:2 3 10 "
                    "complete chapter:3 3 10",
                    "--frame-time 0.04 --level 169",
                    S::Take(880, "outro"),
                    882};
    outro.Sample = 1699;
    outro.SampleNumber = 169;
    runs.push_back(outro);
    return runs;
}

// Level 45 alone: the largest window, for the art drawn from the double-resolution atlases.
std::vector<ScreenRun> ScreensLargeRuns() {
    return {{"level", true, "", Thirtieths + " --level 45", ScreenSession::Take(60, "level45"), 61}};
}

// The contact sheet of a size.
void ScreensSheet(const ScreenSession& session, const std::vector<std::string>& order) {
    const std::filesystem::path file =
        std::filesystem::path(LUMBRIX_BUILD_DIR) / ("screens-" + session.Size() + ".png");
    EXPECT_TRUE(session.SaveSheet(order, file)) << file;
}

} // namespace

// The order of the contact sheets, left to right, top to bottom.
const std::vector<std::string> ScreensOrder = {
    "splash", "headphones", "level0", "level0-graphics", "level0-music", "level0-inspired", "level45",
    "veil",   "pause",      "finish", "menu",            "grid0-fade",   "grid0",           "locked",
    "newfriend", "grid6",   "outro",  "hint18",          "hint3"};

TEST(ScreensTest, EveryScreenAtEverySizeIsLaidOutAsDesignedAndReadable) {
    std::vector<std::unique_ptr<ScreenSession>> sessions;
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{1024, 576}, {1536, 864}, {1024, 768}, {2560, 1440}}) {
        sessions.push_back(std::make_unique<ScreenSession>(width, height));
        LUMBRIX_NEEDS(sessions.back()->Running(),
                      "a " << sessions.back()->Size() << " X server: " << sessions.back()->Problem());
    }
    for (std::size_t i = 0; i < sessions.size(); ++i)
        sessions[i]->Prepare(i == 3 ? ScreensLargeRuns() : ScreensRuns());
    ScreenSession::PlaySideBySide(sessions);
    for (const auto& session : sessions) {
        for (const std::string& failure : session->Failures())
            ADD_FAILURE() << failure;
    }

    // Scale invariance: the wide windows scaled down to 1024 x 576 against the small one's frames.
    // Art drawn at its size differs by 0.1 to 2.5 on average on still screens and by 5 to 8 where a
    // fade, a zoom or a scroll is under way (the level-complete view, the veil, the outro), measured
    // at 1152 x 648 with the same art and at 1536 x 864 with the double-resolution art; art drawn at
    // half its size differs by 30 and more.
    const double scaleBound = 12.0;
    const ScreenSession& small = *sessions[0];
    for (const std::size_t large : {std::size_t{1}, std::size_t{3}}) {
        for (const auto& [name, screen] : sessions[large]->Screens()) {
            const auto other = small.Screens().find(name);
            if (other == small.Screens().end() || screen.Shot.Empty() || other->second.Shot.Empty())
                continue;
            const double difference = ScreenChecks::ScaleDifference(screen.Shot, other->second.Shot);
            std::cout << name << " at " << sessions[large]->Size() << ": scale difference " << difference
                      << "\n";
            EXPECT_LT(difference, scaleBound)
                << name << " at " << sessions[large]->Size()
                << " scaled to 1024x576 differs from the 1024x576 shot by " << difference << " on average";
        }
    }

    for (const auto& session : sessions) {
        const std::map<std::string, Screen>& screens = session->Screens();
        for (const auto& [name, screen] : screens) {
            const std::string where = name + " at " + session->Size() + ": ";
            std::vector<std::vector<std::string>> found = {
                ScreenChecks::TilesApart(screen.Tree), ScreenChecks::LabelsApart(screen.Tree),
                ScreenChecks::LabelsInPanels(screen.Tree), ScreenChecks::ButtonsTouchWhereDrawn(screen.Tree),
                ScreenChecks::LabelsReadable(screen)};
            if (name.rfind("level", 0) == 0)
                found.push_back(ScreenChecks::BackgroundReachesEdges(screen));
            found.push_back(ScreenChecks::SignMarksApart(screen.Tree));
            if (name == "grid6")
                found.push_back(ScreenChecks::LabelsOnPlates(screen, "menu/McGetMoreLevelsButton"));
            if (name == "finish") {
                found.push_back(
                    ScreenChecks::PicturesOnPanel(screen.Tree, "menu/McImprovedResult", "menu/McLevelComplete"));
                found.push_back(ScreenChecks::RulesClearOfLabels(screen, "McTotalLine"));
                if (std::none_of(screen.Tree.Nodes().begin(), screen.Tree.Nodes().end(),
                                 [](const ScreenNode& node) {
                                     return node.Shown() && node.Sprite == "menu/McImprovedResult";
                                 }))
                    found.push_back({"the level-complete view shows no record badge"});
            }
            // A hint's shot holds its text, faded in: else there is nothing to read.
            if (name.rfind("hint", 0) == 0 &&
                std::none_of(screen.Tree.Nodes().begin(), screen.Tree.Nodes().end(),
                             [](const ScreenNode& node) {
                                 return node.Kind == "label" && node.Shown() && node.Alpha > 0.95 &&
                                        !node.Text.empty();
                             }))
                found.push_back({"no hint text is shown in full"});
            for (const auto& faults : found) {
                for (const std::string& fault : faults)
                    ADD_FAILURE() << where << fault;
            }
        }
        // Each shade against the same screen without it (the menu's overlay against the grid it
        // faded off): every edge dimmed, and all of it alike.
        for (const auto& [shaded, before] : std::vector<std::pair<std::string, std::string>>{
                 {"veil", "level45"}, {"pause", "level45-paused"}, {"grid0-fade", "grid0"}}) {
            const auto a = screens.find(before);
            const auto b = screens.find(shaded);
            if (a == screens.end() || b == screens.end())
                continue;
            for (const auto& faults : {ScreenChecks::EdgesDimmed(a->second, b->second),
                                       ScreenChecks::ShadeEven(a->second, b->second)}) {
                for (const std::string& fault : faults)
                    ADD_FAILURE() << shaded << " at " << session->Size() << ": " << fault;
            }
        }
        ScreensSheet(*session,
                     session.get() == sessions[3].get() ? std::vector<std::string>{"level45"} : ScreensOrder);
    }
}

} // namespace lumbrix::test::screens

namespace lumbrix::test::screens {

// A run that draws only the frames it shoots (as every run above does) against the same run drawing
// every frame: a level restarted behind its veil, a lost device and a spell without focus on the
// way. Both reach every shot at the same frame, dump the same node trees and shoot the same pictures:
// a frame drawn whole may differ from one drawn over earlier frames by a level in a few channels,
// nothing more.
TEST(ShotsOnlyTest, DrawingOnlyTheShotsLeavesThePicturesTreesAndFrameCountsAsTheyWere) {
    ScreenSession session(1024, 576, "shots-only");
    LUMBRIX_NEEDS(session.Running(), "a 1024x576 X server: " << session.Problem());
    const std::vector<std::string> names = {"level", "veil", "restarted", "unfocused", "refocused"};
    auto script = [](const std::string& prefix) {
        using S = ScreenSession;
        return S::Take(40, prefix + "level") + "41:key:f5\n" + S::Take(50, prefix + "veil") +
               S::Take(100, prefix + "restarted") + "101:focus:lost\n" + S::Take(115, prefix + "unfocused") +
               "120:focus:gained\n" + S::Take(135, prefix + "refocused");
    };
    std::vector<ScreenRun> runs;
    for (const bool every : {true, false}) {
        // The last shot is the last frame the run counts: one counted more and it is never shot.
        ScreenRun run{every ? "every-frame" : "shots-only", true, "",
                      Thirtieths + " --level 45 --lose-device 20 --lose-device 90", script(every ? "all-" : "only-"),
                      136};
        run.Expect = "Graphics device lost";
        run.DrawEveryFrame = every;
        runs.push_back(run);
    }
    session.Prepare(runs);
    session.Play();
    for (const std::string& failure : session.Failures())
        ADD_FAILURE() << failure;
    const std::filesystem::path kept = std::filesystem::path(LUMBRIX_BUILD_DIR) / "screens" / "shots-only";
    for (const std::string& name : names) {
        const auto all = session.Screens().find("all-" + name);
        const auto only = session.Screens().find("only-" + name);
        if (all == session.Screens().end() || only == session.Screens().end())
            continue; // a failure above
        const double difference = all->second.Shot.MeanDifference(only->second.Shot);
        EXPECT_LT(difference, 0.01) << name << ": drawn alone, the shot differs by " << difference
                                    << " on average from the one drawn after every frame";
        EXPECT_EQ(ReadAll(kept / ("all-" + name + ".json")), ReadAll(kept / ("only-" + name + ".json")))
            << name << ": the node trees differ";
    }
}

} // namespace lumbrix::test::screens
