// The levels menu: places, numbers, energy marks, the bonus chapter's lock and notice, the rose
// button, and its choice gates.

#include "tests/flow/menus/MenusFixture.h"

#include "engine/input/TouchArguments.h"
#include "engine/scene/Sprite.h"
#include "flow/menu/LevelItem.h"
#include "flow/menu/Tablo.h"
#include "widgets/Button.h"

namespace lumbrix::test::menus {

namespace {

// Spacing between the five column centres: (1066.6667 − 480) / 4 = 146.667, so column 0 sits at −2
// × 146.667 = −293.333 and column 4 at +293.333.
constexpr float GridColumn = (1066.6667f - 480.0f) / 4.0f;
// Spacing between rows: four rows of a twenty-level chapter span 320, so their centres are 160,
// 53.333, −53.333 and −160.
constexpr float GridRow = 320.0f / 3.0f;

} // namespace

// Fixture for grid tests: each grid it makes reads the progress that the test's OpenMenu call
// stored, or default progress if no menu was open yet.
class GridTest : public MenusTest {
protected:
    // A grid of its own, not on screen, over the progress the test wrote.
    std::shared_ptr<LevelsMenu> Grid(int chapter) {
        // OpenMenu runs only when no app is running yet, so progress written by an earlier
        // OpenMenu call in the same test is kept and not replaced by a default menu.
        if (!App)
            OpenMenu();
        // The grid is built at the origin and never added to the screen, so every X and Y the
        // tests read is in the grid's own coordinates.
        return std::make_shared<LevelsMenu>(chapter, tarvel2d::Vector2{0.0f, 0.0f});
    }
};

TEST_F(GridTest, ItemsSitInRowsOfFiveFromTheTop) {
    // Chapter 0 has twenty levels, filling four rows of five.
    std::shared_ptr<LevelsMenu> grid = Grid(0);
    ASSERT_EQ(grid->Items().size(), 20u);
    const struct {
        int Slot;
        float X;
        float Y;
    } cases[] = {{0, -293.333f, 160.0f},
                 {4, 293.333f, 160.0f},
                 {5, -293.333f, 53.333f},
                 {12, 0.0f, -53.333f},
                 {19, 293.333f, -160.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Slot);
        // Slot 12 is row 12 / 5 = 2 and column 12 % 5 = 2, which gives X 0 and Y −53.333.
        const LevelItem& item = *grid->Items()[static_cast<std::size_t>(c.Slot)];
        EXPECT_NEAR(item.X(), c.X, 0.01f);
        EXPECT_NEAR(item.Y(), c.Y, 0.01f);
        EXPECT_EQ(item.FileIndex(), LevelTable::LevelsList()[0][static_cast<std::size_t>(c.Slot)]);
        EXPECT_EQ(item.Slot(), c.Slot);
        EXPECT_FLOAT_EQ(item.Scale(), 1.0925f);
    }
    EXPECT_NEAR(GridColumn, 146.667f, 0.01f);

    // Chapter 5 has ten levels, so the grid has only two rows.
    std::shared_ptr<LevelsMenu> five = Grid(5);
    ASSERT_EQ(five->Items().size(), 10u);
    // The two rows stay centred on the grid: slots 0–4 sit at +GridRow / 2 = 53.333 and slots 5–9
    // at −53.333.
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_NEAR(five->Items()[static_cast<std::size_t>(slot)]->Y(),
                    slot < 5 ? GridRow / 2.0f : -GridRow / 2.0f, 0.01f)
            << slot;
}

TEST_F(GridTest, NumbersAreOneOrTwoDigitSprites) {
    std::shared_ptr<LevelsMenu> grid = Grid(0);
    // Slot 8 shows number 9. A one-digit number is a single Sprite placed at (−11, 0).
    auto* one = dynamic_cast<tarvel2d::Sprite*>(grid->Items()[8]->Number().get());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Position(), (tarvel2d::Vector2{-11.0f, 0.0f}));
    EXPECT_EQ(one->SpriteData(), tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("menu/McLevels9"));

    // Slot 9 shows "10". It is not a Sprite but a node holding one Sprite per digit.
    const std::shared_ptr<tarvel2d::Node>& two = grid->Items()[9]->Number();
    ASSERT_EQ(dynamic_cast<tarvel2d::Sprite*>(two.get()), nullptr);
    std::vector<tarvel2d::Sprite*> digits;
    for (const auto& child : two->Children()) {
        auto* digit = dynamic_cast<tarvel2d::Sprite*>(child.get());
        ASSERT_NE(digit, nullptr);
        digits.push_back(digit);
    }
    // The children are sorted by X because the test does not depend on the order they were added
    // in.
    std::sort(digits.begin(), digits.end(), [](auto* a, auto* b) { return a->X() < b->X(); });
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_EQ(digits[0]->SpriteData(), tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("menu/McLevels1"));
    EXPECT_EQ(digits[1]->SpriteData(), tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("menu/McLevels0"));
    // "10" reads as one number: the frames lie side by side, overlapping by a little, centred where
    // a single digit sits.
    auto centre = [](const tarvel2d::Sprite& d) { return d.X() + (0.5f - d.Anchor().X) * d.Size().X; };
    // The centre lambda adds (0.5 − anchor) × width to X, so the frame's middle is compared
    // whatever anchor each digit uses.
    const float pitch = centre(*digits[1]) - centre(*digits[0]);
    EXPECT_GE(pitch, 0.85f * digits[0]->Size().X);
    // The digits are at most one frame width apart, and at least 0.85 of it, so they overlap by up
    // to 15% of a frame.
    EXPECT_LE(pitch, digits[0]->Size().X);
    // Equal and opposite centres mean the pair is centred on the container, and the container sits
    // where a single digit would.
    EXPECT_NEAR(centre(*digits[0]) + centre(*digits[1]), 0.0f, 0.01f);
    EXPECT_EQ(two->Position(), (tarvel2d::Vector2{-11.0f, 0.0f}));
}

TEST_F(GridTest, TilesFitTheirSlotsAndTakeTheTouchesTheyShow) {
    // Chapters 0, 1, 5 and 6 cover full twenty-level grids, the ten-level chapter and the bonus
    // chapter.
    for (const int chapter : {0, 1, 5, 6}) {
        SCOPED_TRACE(chapter);
        std::shared_ptr<LevelsMenu> grid = Grid(chapter);
        struct Box {
            float Left, Bottom, Right, Top;
        };
        std::vector<Box> drawn;
        for (const auto& item : grid->Items()) {
            const tarvel2d::Vector2 size = item->Size();
            EXPECT_LE(size.X, LevelItem::TileSize.X + 0.01f);
            EXPECT_LE(size.Y, LevelItem::TileSize.Y + 0.01f);
            // The touch bounds are the drawn frame.
            const tarvel2d::Rectangle bounds = item->Bounds();
            EXPECT_NEAR(static_cast<float>(bounds.Width), size.X, 1.0f);
            EXPECT_NEAR(static_cast<float>(bounds.Height), size.Y, 1.0f);
            if (item->PressedSprite()) {
                EXPECT_LE(item->PressedSprite()->Size().X, LevelItem::TileSize.X + 0.01f);
                EXPECT_LE(item->PressedSprite()->Size().Y, LevelItem::TileSize.Y + 0.01f);
            }
            const float scale = item->Scale();
            // Each drawn box is the frame size times the item's scale, spread evenly around the
            // item's centre.
            drawn.push_back({item->X() - size.X * scale / 2.0f, item->Y() - size.Y * scale / 2.0f,
                             item->X() + size.X * scale / 2.0f, item->Y() + size.Y * scale / 2.0f});
        }
        // Every pair of boxes is checked. The comparisons are strict, so tiles whose edges touch
        // still pass.
        for (std::size_t a = 0; a < drawn.size(); ++a)
            for (std::size_t b = a + 1; b < drawn.size(); ++b)
                EXPECT_FALSE(drawn[a].Left < drawn[b].Right && drawn[b].Left < drawn[a].Right &&
                             drawn[a].Bottom < drawn[b].Top && drawn[b].Bottom < drawn[a].Top)
                    << a << " and " << b;
    }
}

TEST_F(GridTest, FittedArtLoadedAgainKeepsItsSize) {
    // As when the textures were unloaded: the next draw reloads each frame by name.
    std::shared_ptr<LevelsMenu> grid = Grid(0);
    std::vector<std::pair<std::string, tarvel2d::Sprite*>> fitted;
    for (const auto& item : grid->Items()) {
        fitted.emplace_back("tile " + std::to_string(item->Slot()), item.get());
        if (item->PressedSprite())
            fitted.emplace_back("pressed tile " + std::to_string(item->Slot()), item->PressedSprite().get());
    }
    // With default progress, planet 1 is a ChapterLocked. Its sign is fitted art too, so its size
    // must also survive a reload.
    auto* locked = dynamic_cast<ChapterLocked*>(&Planet(1));
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(locked->GetTablo(), nullptr);
    fitted.emplace_back("the locked planet's sign", locked->GetTablo().get());
    for (const auto& [what, sprite] : fitted) {
        const tarvel2d::Vector2 size = sprite->Size();
        // ReloadData reads the frame again by name. The size must stay the fitted one, not fall
        // back to the texture's own size.
        sprite->ReloadData();
        EXPECT_EQ(sprite->Size(), size) << what;
    }
}

TEST_F(GridTest, OpenLevelsShowTheirRecordsStarsAndClosedOnesTakeNoTouch) {
    OpenMenu([](UserData& progress) {
        // An unlocked count of 2 opens slots 0 to 2, so the value is the highest open index, not
        // how many levels are open.
        progress.SetUnlockedLevelsChapter(2, 0);
        progress.SetLevelData(LevelData{1200, 2}, 0);
        // A damaged record: more stars than a level has, read as none.
        progress.SetLevelData(LevelData{1200, 9}, 2);
    });
    std::shared_ptr<LevelsMenu> grid = Grid(0);
    // A lit energy mark is one that ignores its parent's colour.
    auto lit = [](const LevelItem& item) {
        std::vector<bool> marks;
        for (const auto& mark : item.Marks())
            marks.push_back(mark->IgnoreParentColor());
        return marks;
    };
    // The record of 2 stars lights the first two of three marks.
    EXPECT_EQ(lit(*grid->Items()[0]), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(lit(*grid->Items()[1]), (std::vector<bool>{false, false, false}));
    // The 9-star record is shown with no marks lit.
    EXPECT_EQ(lit(*grid->Items()[2]), (std::vector<bool>{false, false, false}));
    for (int slot = 0; slot < 20; ++slot) {
        SCOPED_TRACE(slot);
        const LevelItem& item = *grid->Items()[static_cast<std::size_t>(slot)];
        EXPECT_EQ(item.Open(), slot <= 2);
        EXPECT_EQ(item.Enabled(), slot <= 2);
        // Only open tiles get the three marks; closed tiles get none.
        EXPECT_EQ(item.Marks().size(), slot <= 2 ? 3u : 0u);
        // Closed, not locked: still numbered, at full opacity.
        EXPECT_NE(item.Number(), nullptr);
        EXPECT_FLOAT_EQ(item.OpacityFloat(), 1.0f);
    }
}

TEST_F(GridTest, TheBonusChapterFadesLevelsBeyondTheUnlockedChaptersAndShowsTheNotice) {
    OpenMenu([](UserData& progress) {
        progress.SetUnlockedChapters(2);
        progress.SetUnlockedLevelsChapter(19, 6);
    });
    // With 19 levels unlocked in the bonus chapter but only two chapters unlocked, only slots 0 to
    // 4 are open. The rest are faded to half opacity and have no number.
    std::shared_ptr<LevelsMenu> grid = Grid(6);
    for (int slot = 0; slot < 20; ++slot) {
        SCOPED_TRACE(slot);
        const LevelItem& item = *grid->Items()[static_cast<std::size_t>(slot)];
        const bool free = slot < 5;
        EXPECT_EQ(item.Open(), free);
        EXPECT_FLOAT_EQ(item.OpacityFloat(), free ? 1.0f : 0.5f);
        EXPECT_EQ(item.Number() != nullptr, free);
        EXPECT_EQ(LevelTable::GetLevelPosition(item.FileIndex()).SkipAvailable(), slot < 4);
    }
    ASSERT_NE(grid->UnlockNotice(), nullptr);
    // The notice sits at −53.333, at the height of the second row's centre.
    EXPECT_NEAR(grid->UnlockNotice()->Y(), -GridRow / 2.0f, 0.01f);
    // The notice lags behind the grid.
    grid->SetPosition({100.0f, 10.0f});
    // Moving the grid by (100, 10) moves the notice by only (70, 7), which is 0.7 of the grid's
    // offset.
    EXPECT_NEAR(grid->UnlockNotice()->X(), 70.0f, 0.01f);
    EXPECT_NEAR(grid->UnlockNotice()->Y(), -GridRow / 2.0f + 7.0f, 0.01f);

    // With all seven chapters unlocked there is nothing more to unlock.
    Stop();
    OpenMenu([](UserData& progress) { progress.SetUnlockedChapters(7); });
    EXPECT_EQ(Grid(6)->UnlockNotice(), nullptr);
}

TEST_F(GridTest, TheRoseButtonAppearsOnceChapterFourIsCompleteAndRaisesTheFinalLevel) {
    // File 4 × 20 + 18 = 98 is chapter 4's second-to-last level; a record there alone is not
    // enough to show the button.
    OpenMenu([](UserData& progress) { progress.SetLevelData(LevelData{900, 1}, 4 * 20 + 18); });
    EXPECT_EQ(Grid(4)->RoseButton(), nullptr);
    EXPECT_FLOAT_EQ(Grid(4)->RestScale(), 1.0f);
    Stop();

    // File 99 is chapter 4's last level. A record there shows the button and shrinks the grid to
    // rest at 0.85.
    OpenMenu([](UserData& progress) { progress.SetLevelData(LevelData{900, 1}, 4 * 20 + 19); });
    std::shared_ptr<LevelsMenu> grid = Grid(4);
    ASSERT_NE(grid->RoseButton(), nullptr);
    EXPECT_FLOAT_EQ(grid->RestScale(), 0.85f);
    EXPECT_FLOAT_EQ(grid->Scale(), 0.85f);
    const float h = grid->RoseButton()->Size().Y;
    // The top row moves up by h / 2 − 15 and the button sits h + 320 below it. For example, with h
    // = 40 the top row is at 165 and the button at −215.
    EXPECT_NEAR(grid->RoseButton()->Y(), 160.0f - h / 2.0f - 15.0f - 320.0f, 0.01f);
    EXPECT_NEAR(grid->Items()[0]->Y(), 160.0f + h / 2.0f - 15.0f, 0.01f);
    // Only other chapters' grids stay without it.
    EXPECT_EQ(Grid(3)->RoseButton(), nullptr);

    std::vector<int> chosen;
    grid->SelectLevelEvent().AddListener(
        tarvel2d::Callback<int>([&chosen](int file) { chosen.push_back(file); }));
    // An empty touch-end on the rose button is enough to raise the final level's file.
    grid->RoseButton()->TouchEndEvent().SendObject(tarvel2d::TouchArguments{});
    EXPECT_EQ(chosen, std::vector<int>{LevelTable::FinalLevelFile});
}

TEST_F(GridTest, ALevelClickCountsOnlyAtRestAndSwitchesTheGridOff) {
    std::shared_ptr<LevelsMenu> grid = Grid(0);
    std::vector<int> chosen;
    grid->SelectLevelEvent().AddListener(
        tarvel2d::Callback<int>([&chosen](int file) { chosen.push_back(file); }));
    // Still scaling in: not raised, and the grid is off all the same.
    grid->SetScale(0.5f);
    grid->Items()[0]->TouchEndEvent().SendObject(tarvel2d::TouchArguments{});
    EXPECT_TRUE(chosen.empty());
    // Even an ignored click turns the grid's interactions off.
    EXPECT_FALSE(grid->InteractionsEnabled());

    // A fresh grid has no rose button, so it is at its rest scale of 1 and a click on slot 0
    // raises file 0.
    grid = Grid(0);
    grid->SelectLevelEvent().AddListener(
        tarvel2d::Callback<int>([&chosen](int file) { chosen.push_back(file); }));
    grid->Items()[0]->TouchEndEvent().SendObject(tarvel2d::TouchArguments{});
    EXPECT_EQ(chosen, std::vector<int>{0});
    EXPECT_FALSE(grid->InteractionsEnabled());
}

} // namespace lumbrix::test::menus
