// The main menu: from the planets into a grid and back, reopening on the last level's grid, the
// gates on choices and keys, the score line and the parallax layout.

#include "tests/flow/menus/MenusFixture.h"

#include "engine/input/Key.h"
#include "engine/input/TouchArguments.h"
#include "engine/scene/Sprite.h"
#include "flow/app/NodeContainer.h"
#include "flow/menu/BackgroundChanger.h"
#include "flow/menu/LevelItem.h"
#include "flow/menu/NamesChanger.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/Button.h"
#include "widgets/ToggleButton.h"

#include <algorithm>
#include <functional>

namespace lumbrix::test::menus {

TEST_F(MenusTest, EnterZoomsIntoTheCentredChapterAndBackReturnsToThePlanets) {
    OpenMenu();
    Settle();
    Key(tarvel2d::Key::Right);
    Settle();
    ASSERT_EQ(Spinner().CurrentIndex(), 1.0f);
    // Chapter 1 is locked without stars: enter does nothing.
    Key(tarvel2d::Key::Enter);
    EXPECT_FALSE(Menu()->LevelsShown());
    Key(tarvel2d::Key::Left);
    Settle();
    Key(tarvel2d::Key::Enter);
    EXPECT_TRUE(Menu()->LevelsShown());
    EXPECT_EQ(Log->Count("Chapter chosen: 0"), 1);
    // The arrows leave the carousel alone while the grid shows.
    Key(tarvel2d::Key::Right);
    EXPECT_EQ(Spinner().Pager().TargetPage(), 0);
    Seconds(1.0f);
    ASSERT_NE(Menu()->GetLevelsMenu(), nullptr);
    EXPECT_EQ(Menu()->GetLevelsMenu()->Chapter(), 0);
    EXPECT_EQ(Log->Count("Grid: chapter 0"), 1);
    EXPECT_FALSE(Spinner().Visible());
    EXPECT_TRUE(Menu()->BackButton()->Enabled());
    // The grid rests 20 above the centre.
    EXPECT_NEAR(Menu()->GetLevelsMenu()->Y(), Menu()->RootSize().Y / 2.0f + 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Menu()->GetLevelsMenu()->Scale(), Menu()->RootSize().Y / 650.0f);

    Back();
    EXPECT_FALSE(Menu()->BackButton()->Enabled());
    Seconds(1.0f);
    EXPECT_FALSE(Menu()->LevelsShown());
    EXPECT_EQ(Menu()->GetLevelsMenu(), nullptr);
    EXPECT_TRUE(Spinner().Visible());
    EXPECT_TRUE(Spinner().Pager().Enabled());
    EXPECT_FALSE(App->IsExiting());
    // Back on the planets ends the program.
    Back();
    EXPECT_TRUE(App->IsExiting());
}

// Presses come a frame pair (2/60 s) apart: every one in a transition, either way, does nothing.
TEST_F(MenusTest, BackDuringATransitionDoesNothing) {
    OpenMenu();
    Settle();
    Key(tarvel2d::Key::Enter);
    ASSERT_TRUE(Menu()->LevelsShown());
    // Into the grid: until its back button is enabled.
    while (!Menu()->BackButton()->Enabled()) {
        Back();
        ASSERT_FALSE(App->IsExiting());
        ASSERT_TRUE(Menu()->LevelsShown());
    }
    ASSERT_NE(Menu()->GetLevelsMenu(), nullptr);

    // Out of the grid: the fade and the planets scaling back in.
    Back();
    int presses = 0;
    for (; Spinner().Scale() != 1.0f || Menu()->LevelsShown(); ++presses) {
        ASSERT_LT(presses, 120);
        Back();
        ASSERT_FALSE(App->IsExiting()) << "press " << presses;
    }
    EXPECT_GE(presses, 8) << "0.3 s of fade and 0.3 s of scaling";
    EXPECT_EQ(Menu()->GetLevelsMenu(), nullptr);
    EXPECT_EQ(Log->Count("Grid: chapter 0"), 1);

    Back();
    EXPECT_TRUE(App->IsExiting());
}

TEST_F(MenusTest, ChoicesAreIgnoredWhileScalingAndAfterTheFirst) {
    OpenMenu();
    Settle();
    Menu()->OnChapterSelect(0);
    // Zooming in: the grid shows already.
    Menu()->OnChapterSelect(6);
    EXPECT_EQ(Menu()->CurrentChapter(), 0);
    Seconds(1.0f);
    Menu()->OnBackClick();
    Seconds(0.4f);
    // The planets scale back in: a choice now is ignored.
    ASSERT_NE(Spinner().Scale(), 1.0f);
    EXPECT_FALSE(Menu()->LevelsShown());
    Menu()->OnChapterSelect(6);
    EXPECT_FALSE(Menu()->LevelsShown());
    EXPECT_EQ(Log->Count("Chapter chosen:"), 1);
    Seconds(0.5f);

    Menu()->OnChapterSelect(0);
    Seconds(1.0f);
    std::vector<int> chosen;
    Menu()->LevelSelectEvent().Clear();
    Menu()->LevelSelectEvent().AddListener(
        tarvel2d::Callback<int>([&chosen](int file) { chosen.push_back(file); }));
    Menu()->OnLevelSelect(45);
    Menu()->OnLevelSelect(1);
    EXPECT_EQ(chosen, std::vector<int>{45});
    EXPECT_EQ(MainMenu::LastLevel(), 45);
    EXPECT_EQ(Log->Count("Level chosen:"), 1);
    // Back after a choice does nothing.
    Back();
    EXPECT_TRUE(Menu()->LevelsShown());
    EXPECT_FALSE(App->IsExiting());
}

TEST_F(MenusTest, TheMenuReopensOnTheLastLevelsChapterGrid) {
    const struct {
        int Last;
        int Chapter;
    } cases[] = {{0, 0}, {169, 4}, {300, 5}, {199, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Last);
        OpenMenu({}, c.Last);
        EXPECT_TRUE(Menu()->LevelsShown());
        EXPECT_FALSE(Menu()->PlanetsShown());
        EXPECT_EQ(Menu()->CurrentChapter(), c.Chapter);
        ASSERT_NE(Menu()->GetLevelsMenu(), nullptr);
        EXPECT_EQ(Menu()->GetLevelsMenu()->Chapter(), c.Chapter);
        EXPECT_EQ(Spinner().CurrentIndex(), static_cast<float>(c.Chapter));
        EXPECT_FALSE(Spinner().Visible());
        EXPECT_TRUE(Menu()->BackButton()->Enabled());
        EXPECT_EQ(Log->Count("Grid: chapter " + std::to_string(c.Chapter)), 1);
        Stop();
        Log->Lines.clear();
    }
    // An unlock being played opens on the planets instead.
    OpenMenu(
        [](UserData& progress) {
            for (int place = 0; place < 10; ++place)
                progress.SetLevelData(LevelData{100, 3}, place);
            progress.SetUnlockedChapters(1);
        },
        0);
    EXPECT_FALSE(Menu()->LevelsShown());
    EXPECT_TRUE(Menu()->PlanetsShown());
}

TEST_F(MenusTest, TheScoreLineCountsTheGameOrTheChapter) {
    OpenMenu([](UserData& progress) {
        progress.SetLevelData(LevelData{1000, 2}, 0);
        progress.SetLevelData(LevelData{500, 3}, 5 * 20 + 1);
    });
    const std::string planets = Menu()->ScoreLabel()->Text();
    EXPECT_NE(planets.find("5/390"), std::string::npos) << planets;
    EXPECT_NE(planets.find("1500"), std::string::npos) << planets;
    const struct {
        int Chapter;
        const char* Shown;
    } cases[] = {{0, "2/60"}, {5, "3/30"}, {6, "0/60"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chapter);
        Spinner().SetCurrentIndex(static_cast<float>(c.Chapter));
        Frames(1);
        Menu()->OnChapterSelect(c.Chapter);
        Seconds(1.0f);
        const std::string grid = Menu()->ScoreLabel()->Text();
        EXPECT_NE(grid.find(c.Shown), std::string::npos) << grid;
        Menu()->OnBackClick();
        Seconds(1.0f);
    }
}

TEST_F(MenusTest, WithoutTiltTheParallaxSettlesAtZeroEighty) {
    OpenMenu();
    Settle();
    MainMenu& menu = *Menu();
    EXPECT_EQ(menu.Offset(), (tarvel2d::Vector2{0.0f, 80.0f}));
    EXPECT_EQ(menu.BackgroundLayer()->Position(), (tarvel2d::Vector2{-60.0f, -58.0f}));
    EXPECT_NEAR(menu.Names()->Y(), menu.NamesBase().Y + 5.6f, 1e-3f);
    EXPECT_NEAR(menu.ForegroundLayer()->Y(), 5.6f * 0.2f, 1e-3f);

    // At a whole index one background and one title; halfway two of each.
    const BackgroundChanger& changer = menu.Changer();
    auto shown = [&] {
        std::vector<std::pair<int, float>> backgrounds;
        for (int i = 0; i < 7; ++i) {
            if (menu.Backgrounds()[static_cast<std::size_t>(i)]->Visible())
                backgrounds.emplace_back(i, menu.Backgrounds()[static_cast<std::size_t>(i)]->OpacityFloat());
        }
        return backgrounds;
    };
    EXPECT_EQ(shown(), (std::vector<std::pair<int, float>>{{0, 1.0f}}));
    int titles = 0;
    for (const auto& name : menu.Names()->Names())
        titles += name->Visible() ? 1 : 0;
    EXPECT_EQ(titles, 1);

    Spinner().SetCurrentIndex(-1.5f);
    Spinner().StopPager();
    Frames(1);
    EXPECT_EQ(changer.LowerIndex(), 5);
    EXPECT_EQ(shown(), (std::vector<std::pair<int, float>>{{5, 0.5f}, {6, 0.5f}}));
    EXPECT_TRUE(menu.Names()->Names()[5]->Visible());
    EXPECT_TRUE(menu.Names()->Names()[6]->Visible());
    EXPECT_EQ(menu.Names()->Names()[5]->X(), -650.0f);
    EXPECT_EQ(menu.Names()->Names()[6]->X(), 650.0f);
}

// A background the carousel leaves gives its picture back (a page of 10 MiB at full size), so a
// turn round the planets holds only what shows; one the carousel comes back to is read again when
// it is next drawn.
TEST_F(MenusTest, TheCarouselGivesBackTheBackgroundsItLeaves) {
    OpenMenu();
    Settle();
    MainMenu& menu = *Menu();
    auto texture = [&](int i) { return menu.Backgrounds()[static_cast<std::size_t>(i)]->Texture(); };
    std::vector<bool> everShown(7, false);
    for (int step = 0; step <= 14; ++step) {
        SCOPED_TRACE(step);
        Spinner().SetCurrentIndex(0.5f * static_cast<float>(step));
        Spinner().StopPager();
        Frames(1);
        App->Draw();
        int held = 0;
        for (int i = 0; i < 7; ++i) {
            const bool shown = menu.Backgrounds()[static_cast<std::size_t>(i)]->Visible();
            ASSERT_NE(texture(i), nullptr) << i;
            if (shown) {
                // Drawn: loaded again if it had been given back.
                EXPECT_FALSE(texture(i)->IsDisposed()) << i;
                everShown[static_cast<std::size_t>(i)] = true;
            } else if (everShown[static_cast<std::size_t>(i)]) {
                EXPECT_TRUE(texture(i)->IsDisposed()) << i;
            }
            held += texture(i)->IsDisposed() ? 0 : 1;
        }
        EXPECT_LE(held, 7 - std::count(everShown.begin(), everShown.end(), true) + 2);
    }
    // The whole turn, back at the first planet.
    EXPECT_EQ(std::count(everShown.begin(), everShown.end(), true), 7);
    EXPECT_FALSE(texture(0)->IsDisposed());
}

TEST_F(MenusTest, AMenuBuiltOverSeveralUpdatesIsNeitherShownNorTakesInputUntilWhole) {
    OpenMenu();
    Settle();
    const tarvel2d::Vector2 centre = ScreenOf(Planet(0));
    const float page = ScreenOf(Planet(0)).X - ScreenOf(Planet(1)).X;
    App->ShowMainMenu();
    auto* container = dynamic_cast<NodeContainer*>(App->CurrentView().get());
    ASSERT_NE(container, nullptr);
    for (int i = 0; i < 600 && !container->Building(); ++i)
        Frames(1);
    ASSERT_TRUE(container->Building());
    // Every building update: the back control and enter pressed, the arrow turned, and a finger
    // dragged a page across the centre planet. Any of them on the menu would show.
    int building = 0;
    while (container->Building() && building < 600) {
        const bool press = building % 2 == 0;
        Input.Back = press;
        Input.Keys = press ? std::vector<tarvel2d::Key>{tarvel2d::Key::Enter, tarvel2d::Key::Right}
                           : std::vector<tarvel2d::Key>{};
        Input.Touches = {tarvel2d::TouchPoint{
            1, centre + tarvel2d::Vector2{page * 0.25f * static_cast<float>(building), 0.0f}}};
        Frames(1);
        ++building;
        if (container->Building()) {
            EXPECT_EQ(Menu(), nullptr);
            EXPECT_FALSE(container->Visible());
            EXPECT_EQ(container->Children().Count(), 0);
        }
    }
    EXPECT_GE(building, 2);
    ASSERT_NE(Menu(), nullptr);
    // Not drawn in the update that finished it either; the finger still down, now on the planet.
    EXPECT_FALSE(container->Visible());
    Input.Back = false;
    Input.Keys.clear();
    Input.Touches = {tarvel2d::TouchPoint{1, centre}};
    Frames(1);
    EXPECT_TRUE(container->Visible());
    Input.Touches.clear();
    Frames(1);
    Settle();
    EXPECT_FALSE(App->IsExiting());
    EXPECT_FALSE(Menu()->LevelsShown());
    EXPECT_EQ(Spinner().Pager().TargetPage(), 0);
    EXPECT_EQ(Spinner().CurrentIndex(), 0.0f);
    EXPECT_EQ(Log->Count("Chapter chosen: 0"), 0);
    // The same keys reach the whole menu.
    Key(tarvel2d::Key::Enter);
    EXPECT_TRUE(Menu()->LevelsShown());
}

TEST_F(MenusTest, SoundAndMusicTogglesSwitchAndStoreTheSettings) {
    OpenMenu();
    MainMenu& menu = *Menu();
    EXPECT_FALSE(menu.SoundToggle()->Toggled());
    menu.SoundToggle()->SetToggled(true);
    menu.SoundToggle()->TouchEndEvent().SendObject(tarvel2d::TouchArguments{});
    EXPECT_TRUE(UserData::Instance().SoundDisabled());
    EXPECT_FALSE(tarvel2d::SoundManager::SoundEnabled());
    menu.MusicToggle()->SetToggled(true);
    menu.MusicToggle()->TouchEndEvent().SendObject(tarvel2d::TouchArguments{});
    EXPECT_TRUE(UserData::Instance().MusicDisabled());
    EXPECT_FALSE(tarvel2d::SoundManager::MusicEnabled());
    // A new menu shows the switches as stored.
    ReopenMenu();
    EXPECT_TRUE(Menu()->SoundToggle()->Toggled());
    EXPECT_TRUE(Menu()->MusicToggle()->Toggled());
}

// Each chapter's title in its own colour, whatever the sky behind it (the scenery is drawn to let it
// read): black, the black chapter's blue brightened, black, a middle grey, black, the violet, the
// bonus chapter's lime. Every line of a title takes it; the shadows stay black.
TEST_F(MenusTest, EachChaptersTitleHasItsColour) {
    OpenMenu();
    const tarvel2d::Color expected[] = {{0, 0, 0, 255},       {46, 126, 178, 255}, {0, 0, 0, 255},
                                        {126, 126, 126, 255}, {0, 0, 0, 255},      {128, 108, 141, 255},
                                        {186, 251, 23, 255}};
    for (int chapter = 0; chapter < 7; ++chapter) {
        SCOPED_TRACE(chapter);
        std::vector<tarvel2d::Color> texts;
        std::function<void(const tarvel2d::Node&)> walk = [&](const tarvel2d::Node& node) {
            if (dynamic_cast<const LumbrixLabel*>(&node) != nullptr && node.OpacityFloat() > 0.5f)
                texts.push_back(node.GetColor());
            for (const auto& child : node.Children())
                walk(*child);
        };
        walk(*NamesChanger::CreateChapterName(chapter));
        ASSERT_FALSE(texts.empty());
        for (const tarvel2d::Color text : texts)
            EXPECT_EQ(text, expected[chapter]);
    }
}

} // namespace lumbrix::test::menus
