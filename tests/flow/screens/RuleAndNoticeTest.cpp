// The level-complete view's rule and the bonus chapter's notice in every language of the tables at
// four window shapes, each shape on a private X server of its own and all shapes at once. The view
// closes a sample level that finishes by itself, put in a different chapter for each language and
// shape, so that every shape sees every chapter's colours and every language several of them; the
// notice is shot in the bonus chapter's grid. Each shot is measured from its node tree and its
// pixels: the rule between the bonuses and the total crosses no text, and nothing under the
// notice's words shows through them. The shots are kept in build/screens/rule-notice-<size>/.

#include "progress/LevelTable.h"
#include "tests/flow/screens/ScreenChecks.h"
#include "tests/flow/screens/ScreenSession.h"
#include "tests/flow/screens/TableTexts.h"
#include "tests/support/Needs.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test::screens {

namespace {

const std::string NoticeFrameTime = "--frame-time 0.0333333";
// The sample level whose hero drops into the exit within five seconds.
constexpr int FinishingSample = 1090;
constexpr int Chapters = 7;
constexpr int BonusChapter = 6;

// A language of the one list with its table's texts.
struct NoticeLanguage {
    std::string Code;
    std::string Locale;
    std::map<std::string, std::string> Table;
};

std::vector<NoticeLanguage> NoticeLanguages() {
    std::vector<NoticeLanguage> languages;
    for (const TableLanguage& language : TableLanguages())
        languages.push_back({language.Code, language.Locale, TableTexts(language.Table)});
    return languages;
}

// The chapter whose level the view closes: a different one for each language, and shifted by the
// shape, so that no shape misses a chapter and no language sees only one.
int NoticeChapter(std::size_t language, std::size_t shape) {
    return static_cast<int>((language + 2 * shape) % Chapters);
}

std::vector<ScreenRun> NoticeRuns(const std::vector<NoticeLanguage>& languages, std::size_t shape) {
    using S = ScreenSession;
    std::vector<ScreenRun> runs;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const NoticeLanguage& language = languages[i];
        // The chapter's second level (its first may open with an intro), replaced by the sample: it
        // ends after some 3.5 s of play and the view is whole (the total counted) 2.5 s after its
        // stripes, well before frame 270.
        const int file = LevelTable::LevelsList()[static_cast<std::size_t>(NoticeChapter(i, shape))][1];
        ScreenRun finish;
        finish.Name = "finish-" + language.Code;
        finish.Arguments = NoticeFrameTime + " --level " + std::to_string(file);
        finish.Script = S::Take(270, finish.Name);
        finish.Frames = 271;
        finish.Sample = FinishingSample;
        finish.SampleNumber = file;
        finish.Locale = language.Locale;
        runs.push_back(finish);
        // Back skips the splash and the notice; six planets to the right lies the bonus chapter,
        // whose grid shows a few levels and the notice for the rest.
        ScreenRun grid;
        grid.Name = "grid6-" + language.Code;
        grid.Progress = "complete chapter:0 3 10 unlock 1";
        grid.Arguments = NoticeFrameTime;
        grid.Script = "3:key:back\n20:key:back\n150:key:right\n155:key:right\n160:key:right\n165:key:right\n"
                      "170:key:right\n175:key:right\n230:key:enter\n" +
                      S::Take(300, grid.Name);
        grid.Frames = 301;
        grid.Locale = language.Locale;
        runs.push_back(grid);
    }
    return runs;
}

bool NoticeShows(const Screen& screen, const std::string& sprite) {
    return std::any_of(screen.Tree.Nodes().begin(), screen.Tree.Nodes().end(), [&](const ScreenNode& node) {
        return node.Shown() &&
               (node.Sprite.find(sprite) != std::string::npos || node.Clip.find(sprite) != std::string::npos);
    });
}

} // namespace

TEST(RuleAndNoticeTest, InEveryLanguageAndShapeTheRuleCrossesNoTextAndNothingShowsThroughTheNotice) {
    const std::vector<NoticeLanguage> languages = NoticeLanguages();
    ASSERT_FALSE(languages.empty());
    const std::vector<std::pair<int, int>> shapes = {{1024, 576}, {1024, 768}, {1920, 1080}, {2048, 864}};
    std::vector<std::unique_ptr<ScreenSession>> sessions;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const auto [width, height] = shapes[s];
        sessions.push_back(std::make_unique<ScreenSession>(
            width, height, "rule-notice-" + std::to_string(width) + "x" + std::to_string(height)));
        LUMBRIX_NEEDS(sessions.back()->Running(),
                      "a " << sessions.back()->Size() << " X server: " << sessions.back()->Problem());
        sessions.back()->Prepare(NoticeRuns(languages, s));
    }
    ScreenSession::PlaySideBySide(sessions);

    for (std::size_t s = 0; s < sessions.size(); ++s) {
        const ScreenSession& session = *sessions[s];
        for (const std::string& failure : session.Failures())
            ADD_FAILURE() << failure;
        for (std::size_t i = 0; i < languages.size(); ++i) {
            const std::string& code = languages[i].Code;
            const std::string where = " in " + code + " at " + session.Size() + ": ";
            const auto finish = session.Screens().find("finish-" + code);
            if (finish == session.Screens().end()) {
                ADD_FAILURE() << "finish" << where << "not shot";
            } else if (!NoticeShows(finish->second, "McTotalLine")) {
                ADD_FAILURE() << "finish" << where << "no rule is shown (chapter " << NoticeChapter(i, s)
                              << ")";
            } else {
                for (const auto& faults : {ScreenChecks::RulesClearOfLabels(finish->second, "McTotalLine"),
                                           ScreenChecks::LabelsApart(finish->second.Tree),
                                           ScreenChecks::LabelsInPanels(finish->second.Tree)}) {
                    for (const std::string& fault : faults)
                        ADD_FAILURE()
                            << "finish" << where << "(chapter " << NoticeChapter(i, s) << ") " << fault;
                }
            }
            const auto grid = session.Screens().find("grid6-" + code);
            const std::string notice = "menu/McGetMoreLevelsButton";
            if (grid == session.Screens().end()) {
                ADD_FAILURE() << "grid6" << where << "not shot";
                continue;
            }
            // The notice carries the table's words.
            const auto own = languages[i].Table.find("COMPLETE_MORE_CHAPTERS");
            const std::string words = own != languages[i].Table.end()
                                          ? own->second
                                          : languages.front().Table.at("COMPLETE_MORE_CHAPTERS");
            const auto& nodes = grid->second.Tree.Nodes();
            if (std::none_of(nodes.begin(), nodes.end(), [&](const ScreenNode& node) {
                    return node.Kind == "label" && node.Shown() && node.Text == words;
                })) {
                ADD_FAILURE() << "grid6" << where << "the notice's words \"" << words << "\" are not shown";
                continue;
            }
            for (const auto& faults : {ScreenChecks::LabelsOnPlates(grid->second, notice),
                                       ScreenChecks::LabelsApart(grid->second.Tree),
                                       ScreenChecks::LabelsInPanels(grid->second.Tree)}) {
                for (const std::string& fault : faults)
                    ADD_FAILURE() << "grid6" << where << fault;
            }
        }
    }
}

} // namespace lumbrix::test::screens
