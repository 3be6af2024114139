// The carousel: its layout by index, the locks and unlocks by stars, the click gates of its planets
// and the enter key.

#include "tests/flow/menus/MenusFixture.h"

#include "engine/input/Key.h"
#include "engine/scene/Sprite.h"
#include "flow/menu/RadiusClickListener.h"
#include "flow/menu/Tablo.h"

#include <cmath>
#include <numbers>

namespace lumbrix::test::menus {

namespace {

// Snapshot of one carousel item after a refresh, so layouts at two indices can be compared field
// by field.
struct PlanetLayout {
    bool Visible;
    float Depth;
    tarvel2d::Vector2 Position;
    float Scale;
};

// Clears every place, then hands out up to three stars per place in order until the stars run out.
// Stars left over when the places end are dropped. For example, 75 stars fill places 0 to 24 with
// three each.
void GiveStars(UserData& progress, int stars) {
    for (int place = 0; place < UserData::PlaceCount; ++place)
        progress.SetLevelData(std::nullopt, place);
    // Whole chapters of three stars first, then the rest one level at a time.
    for (int place = 0; stars > 0 && place < UserData::PlaceCount; ++place) {
        // Places 110 to 119 (block 5, second half) are skipped. So 390 stars fill places 0–109 and
        // then 120–139.
        if (place / 20 == 5 && place % 20 >= 10)
            continue;
        // The last place can get fewer than three. With 4 stars left, one place gets 3 and the
        // next gets 1.
        const int given = std::min(stars, 3);
        progress.SetLevelData(LevelData{1000, given}, place);
        stars -= given;
    }
}

} // namespace

TEST_F(MenusTest, CarouselLayoutWrapsAroundAndHidesPlanetsBeyondOneAndAHalf) {
    OpenMenu();
    PlanetsSpinner& spinner = Spinner();
    // Sets the index, recomputes the layout, then copies each item's state. Without
    // RefreshPosition the snapshot would show the previous index.
    auto layout = [&](float index) {
        spinner.SetCurrentIndex(index);
        spinner.RefreshPosition();
        std::vector<PlanetLayout> planets;
        for (const auto& item : spinner.Items())
            planets.push_back({item->Visible(), item->Depth(), item->Position(), item->Scale()});
        return planets;
    };
    // -0.5 and 6.5 differ by the seven items, so matching layouts show the index wraps with period
    // 7.
    const std::vector<PlanetLayout> before = layout(-0.5f);
    const std::vector<PlanetLayout> after = layout(6.5f);
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before[i].Visible, after[i].Visible);
        // Hidden items are compared on visibility only; their depth and position are not checked.
        if (!before[i].Visible)
            continue;
        EXPECT_FLOAT_EQ(before[i].Depth, after[i].Depth);
        EXPECT_NEAR(before[i].Position.X, after[i].Position.X, 1e-3f);
        EXPECT_NEAR(before[i].Position.Y, after[i].Position.Y, 1e-3f);
    }
    // Between chapters 6 and 0 only those two show.
    EXPECT_TRUE(after[6].Visible);
    EXPECT_TRUE(after[0].Visible);
    EXPECT_FALSE(after[5].Visible);
    EXPECT_FALSE(after[1].Visible);

    // At 2.5, planets 2 and 3 are each half a step away, so both get depth cos(0.5) ≈ 0.878 and
    // that factor in their scale.
    const std::vector<PlanetLayout> half = layout(2.5f);
    const float cosHalf = std::cos(0.5f);
    for (int i : {2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(half[i].Visible);
        EXPECT_FLOAT_EQ(half[i].Depth, cosHalf);
        EXPECT_FLOAT_EQ(half[i].Scale, 1.5f * cosHalf * spinner.ScaleFactor());
    }
    // Planet 2 sits left of centre at -275. The parallax X offset is weighted by 200 times the
    // scale squared.
    EXPECT_NEAR(half[2].Position.X, -275.0f + spinner.Offset().X * 200.0f * half[2].Scale * half[2].Scale,
                1e-3f);
    // Planets 1 and 4 are exactly 1.5 away and are hidden, so 1.5 itself already hides.
    for (int i : {1, 4, 0, 5, 6})
        EXPECT_FALSE(half[i].Visible) << i;

    // Centred: depth 1, and the parallax offset (0, 80) lifts the planet by 20 x scale squared.
    Frames(1);
    const std::vector<PlanetLayout> centred = layout(3.0f);
    EXPECT_EQ(centred[3].Depth, 1.0f);
    const float s = 1.5f * spinner.ScaleFactor();
    EXPECT_EQ(spinner.Offset(), (tarvel2d::Vector2{0.0f, 80.0f}));
    EXPECT_NEAR(centred[3].Position.Y, 20.0f * s * s, 1e-3f);
    // One step right of the centre puts a planet at 550, plus a zero X offset.
    EXPECT_NEAR(centred[4].Position.X, 550.0f + 0.0f, 1e-3f);
}

TEST_F(MenusTest, EnterClicksTheNearestPlanetModuloSeven) {
    // 390 stars with seven chapters unlocked leaves every planet open, so each can report.
    OpenMenu([](UserData& progress) {
        GiveStars(progress, 390);
        progress.SetUnlockedChapters(7);
    });
    std::vector<int> clicked;
    for (const auto& item : Spinner().Items()) {
        // Depth 1 on every item keeps the depth gate from blocking any of the reports below.
        item->SetDepth(1.0f);
        item->SetSelectEvent([&clicked](int chapter) { clicked.push_back(chapter); });
    }
    const struct {
        float Index;
        int Chapter;
    } cases[] = {{6.6f, 0}, {-0.6f, 6}, {2.5f, 2}, {3.5f, 4}, {13.0f, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Index);
        clicked.clear();
        Spinner().SetCurrentIndex(c.Index);
        Spinner().ClickCentered();
        EXPECT_EQ(clicked, std::vector<int>{c.Chapter});
    }
    // Not while the pager is off (a choice or an unlock is running).
    clicked.clear();
    // With the pager stopped, ClickCentered reports nothing even at a whole index.
    Spinner().StopPager();
    Spinner().ClickCentered();
    EXPECT_TRUE(clicked.empty());
}

TEST_F(MenusTest, StarsLockChaptersAndANewlyReachedChapterBurstsOpenOnce) {
    struct Case {
        const char* Name;
        int Stars;
        int Unlocked;
        std::vector<int> Locked;
        std::vector<int> Bursts;
        int StoredAfter;
        float GlideTarget;
    };
    // 30 stars open chapter 1, 75 open chapter 2, 390 open all. A chapter bursts when it is open
    // and at least the stored value. The stored value becomes the highest open chapter plus one.
    // The glide goes to the first burst, or stays at 0.
    const Case cases[] = {
        {"no stars", 0, 0, {1, 2, 3, 4, 5}, {}, 1, 0.0f},
        {"exactly 30 opens chapter 1, already seen", 30, 2, {2, 3, 4, 5}, {}, 2, 0.0f},
        {"exactly 30 opens chapter 1, new", 30, 1, {2, 3, 4, 5}, {1}, 2, 1.0f},
        {"75 stars over 2 bursts chapter 2", 75, 2, {3, 4, 5}, {2}, 3, 2.0f},
        {"two chapters at once glide to the first", 75, 1, {3, 4, 5}, {1, 2}, 3, 1.0f},
        {"a negative save counts as one", 30, -4, {2, 3, 4, 5}, {1}, 2, 1.0f},
        {"every chapter", 390, 1, {}, {1, 2, 3, 4, 5}, 6, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Log->Lines.clear();
        ForgetSaves();
        OpenMenu([&](UserData& progress) {
            GiveStars(progress, c.Stars);
            // Writes the raw key rather than SetUnlockedChapters, so the -4 case reaches the menu
            // unchanged.
            progress.GameSaveFile().Set(UserData::UnlockedChaptersKey, c.Unlocked);
        });
        std::vector<int> locked;
        std::vector<int> bursts;
        for (int i = 0; i < PlanetsSpinner::ChapterCount; ++i) {
            // A locked chapter is its own ChapterLocked item. An open chapter that still has a
            // ChapterLocked over it is one waiting to burst.
            if (dynamic_cast<ChapterLocked*>(&Planet(i)) != nullptr)
                locked.push_back(i);
            else if (UnlockOver(Planet(i)) != nullptr)
                bursts.push_back(i);
        }
        EXPECT_EQ(locked, c.Locked);
        EXPECT_EQ(bursts, c.Bursts);
        // One log line per burst, so a chapter counted twice would show here.
        EXPECT_EQ(Log->Count("Unlock: chapter"), static_cast<int>(c.Bursts.size()));
        EXPECT_EQ(UserData::Instance().UnlockedChapters(), c.StoredAfter);
        EXPECT_EQ(Spinner().Exploding(), !c.Bursts.empty());
        EXPECT_EQ(Menu()->PlanetsShown(), true);
        // Three seconds is enough for the glide to reach its target.
        Seconds(3.0f);
        EXPECT_EQ(Spinner().CurrentIndex(), c.GlideTarget);
        // Stopped before the next case wipes the saves and opens a fresh menu.
        Stop();
    }
}

TEST_F(MenusTest, TheBurstComesAfterTheGlideOnceAndASecondMenuPlaysNone) {
    OpenMenu([](UserData& progress) {
        GiveStars(progress, 75);
        progress.SetUnlockedChapters(2);
    });
    ChapterItem& planet = Planet(2);
    ChapterLocked* locked = UnlockOver(planet);
    ASSERT_NE(locked, nullptr);
    // A weak pointer lets the end check whether the lock was destroyed without keeping it alive.
    std::weak_ptr<tarvel2d::Node> lockedAlive = locked->weak_from_this();
    EXPECT_FALSE(Spinner().Pager().Enabled());
    // Until the burst, the real planet stays almost transparent under the lock, and the pager is
    // off.
    EXPECT_FLOAT_EQ(planet.OpacityFloat(), 0.001f);
    // The carousel glides from chapter 1 to 2; no burst until it rests there.
    int burstFrame = -1;
    // Up to 300 frames are waited, and the check happens on the first frame the lock reports the
    // burst.
    for (int frame = 0; frame < 300 && burstFrame < 0; ++frame) {
        Frames(1);
        if (locked->Exploded()) {
            burstFrame = frame;
            EXPECT_EQ(Spinner().CurrentIndex(), 2.0f);
            EXPECT_EQ(planet.Depth(), 1.0f);
        }
    }
    ASSERT_GE(burstFrame, 0);
    Seconds(2.0f);
    // The locked planet gave way to the real one and the carousel turns again.
    EXPECT_TRUE(lockedAlive.expired() || locked->Parent() == nullptr);
    EXPECT_FLOAT_EQ(planet.OpacityFloat(), 1.0f);
    EXPECT_TRUE(Spinner().Pager().Enabled());
    EXPECT_EQ(Log->Count("Unlock: chapter 2"), 1);

    // The stored value is now 3, so a second menu has nothing new to burst and logs no second
    // unlock.
    ReopenMenu();
    EXPECT_FALSE(Menu()->Spinner()->Exploding());
    EXPECT_EQ(Log->Count("Unlock: chapter"), 1);
    EXPECT_EQ(UserData::Instance().UnlockedChapters(), 3);
}

TEST_F(MenusTest, DepthFadesTheSceneBlurAndBackground) {
    OpenMenu();
    ChapterItem& planet = Planet(0);
    struct Case {
        float Depth;
        float Blur;
        float Background;
        bool Content;
    };
    // Blur grows and the background fades as depth drops: depth 0.85 gives blur 191/255. At 0.7
    // and below the blur is full, the background is gone and the content is hidden.
    const Case cases[] = {
        {0.85f, 191.0f / 255.0f, 1.0f, true},
        {1.0f, 0.0f, 1.0f, true},
        {0.7f, 1.0f, 0.0f, false},
        {0.5f, 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Depth);
        planet.SetDepth(c.Depth);
        EXPECT_FLOAT_EQ(planet.Blur()->OpacityFloat(), c.Blur);
        // The blur is shown only while its opacity is above zero.
        EXPECT_EQ(planet.Blur()->Visible(), c.Blur > 0.0f);
        EXPECT_FLOAT_EQ(planet.Background()->OpacityFloat(), c.Background);
        EXPECT_EQ(planet.Content()->Visible(), c.Content);
    }
    // A fading planet fades its parts with it.
    planet.SetDepth(1.0f);
    planet.SetOpacityFloat(0.5f);
    EXPECT_FLOAT_EQ(planet.Background()->OpacityFloat(), 1.0f);
    planet.SetOpacityFloat(0.1f);
    // The planet's opacity carries into its background: 0.5 still leaves it at 1, 0.1 brings it to
    // 75/255.
    EXPECT_FLOAT_EQ(planet.Background()->OpacityFloat(), 75.0f / 255.0f);
}

TEST_F(MenusTest, APlanetReportsAClickOnlyWhenCentredStillAndInside) {
    OpenMenu([](UserData& progress) { GiveStars(progress, 0); });
    Settle();
    ChapterItem& centred = Planet(0);
    ASSERT_EQ(centred.Depth(), 1.0f);
    std::vector<int> chosen;
    for (const auto& item : Spinner().Items())
        item->SetSelectEvent([&chosen](int chapter) { chosen.push_back(chapter); });

    // Depth gate, straight through the planet.
    for (const float depth : {0.99f, 0.985f, 0.5f}) {
        // 0.99 and below are refused, and 0.995 is accepted, so the gate lies between them.
        centred.SetDepth(depth);
        centred.OnClick();
    }
    EXPECT_TRUE(chosen.empty());
    centred.SetDepth(0.995f);
    centred.OnClick();
    EXPECT_EQ(chosen, std::vector<int>{0});
    chosen.clear();
    // Recomputes the layout from the index, undoing the depths set by hand above.
    Spinner().RefreshPosition();

    // With the pager off the listener follows the moves: 40 units of travel on the touch surface,
    // or leaving the planet's own 90-unit radius, cancel.
    Spinner().StopPager();
    const tarvel2d::Vector2 centre = ScreenOf(centred);
    // Screen length of one node unit. The radius cases are scaled by it, while the 39/41 travel
    // cases are raw screen distances.
    const float unit = (ScreenOf(centred, {1.0f, 0.0f}) - centre).Length();
    struct StrokeCase {
        const char* Name;
        std::vector<tarvel2d::Vector2> Points;
        bool Chosen;
    };
    const StrokeCase strokes[] = {
        {"a tap", {{0.0f, 0.0f}}, true},
        {"39 units", {{0.0f, 0.0f}, {39.0f, 0.0f}}, true},
        {"41 units", {{0.0f, 0.0f}, {41.0f, 0.0f}}, false},
        {"out and back", {{0.0f, 0.0f}, {0.0f, 41.0f}, {0.0f, 0.0f}}, false},
        {"out of the radius", {{85.0f * unit, 0.0f}, {95.0f * unit, 0.0f}}, false},
        {"begun outside", {{95.0f * unit, 0.0f}}, false},
    };
    for (const StrokeCase& stroke : strokes) {
        SCOPED_TRACE(stroke.Name);
        chosen.clear();
        std::vector<tarvel2d::Vector2> screen;
        for (const tarvel2d::Vector2& point : stroke.Points)
            screen.push_back(centre + point);
        Stroke(screen);
        EXPECT_EQ(!chosen.empty(), stroke.Chosen);
    }
    // A planet that is hidden reports nothing.
    chosen.clear();
    // Hiding the spinner hides its planets, and a tap on the centre then reports nothing.
    Spinner().SetVisible(false);
    Stroke({centre});
    EXPECT_TRUE(chosen.empty());
}

TEST_F(MenusTest, WhileThePagerTurnsAPlanetHearsOnlyTheEndOfADrag) {
    OpenMenu();
    Settle();
    ChapterItem& centred = Planet(0);
    std::vector<int> chosen;
    centred.SetSelectEvent([&chosen](int chapter) { chosen.push_back(chapter); });
    // A drag of 60 units that ends back where it began: the pager had the moves, the planet,
    // still centred at the release, reports the click.
    const tarvel2d::Vector2 start = ScreenOf(centred);
    const float unit = (ScreenOf(centred, {1.0f, 0.0f}) - start).Length();
    // With the pager running, the moves belong to the pager. The planet still reports because it
    // is centred again at the release.
    Stroke({start, start + tarvel2d::Vector2{60.0f * unit, 0.0f}, start});
    EXPECT_EQ(chosen, std::vector<int>{0});
    // A swipe turns the carousel away: no report.
    chosen.clear();
    // A 400-point swipe left turns the carousel one chapter on, so no planet is centred at the
    // release.
    Stroke({start, start - tarvel2d::Vector2{200.0f, 0.0f}, start - tarvel2d::Vector2{400.0f, 0.0f}});
    EXPECT_TRUE(chosen.empty());
    Settle();
    EXPECT_EQ(Spinner().CurrentIndex(), 1.0f);
}

TEST_F(MenusTest, ALockedPlanetNeverListensNorReports) {
    OpenMenu();
    auto* locked = dynamic_cast<ChapterLocked*>(&Planet(1));
    ASSERT_NE(locked, nullptr);
    // A locked planet has no click listener, and neither OnClick nor ClickCentered reaches its
    // select event.
    EXPECT_EQ(locked->GetClickListener(), nullptr);
    int reports = 0;
    locked->SetSelectEvent([&reports](int) { ++reports; });
    locked->SetDepth(1.0f);
    locked->OnClick();
    Spinner().SetCurrentIndex(1.0f);
    Spinner().ClickCentered();
    EXPECT_EQ(reports, 0);
    // Its sign unfolds near the centre and folds away beyond depth 0.9.
    Seconds(0.3f);
    EXPECT_TRUE(locked->GetTablo()->Open());
    EXPECT_FLOAT_EQ(locked->GetTablo()->Scale(), 1.0f);
    // At index 0 the locked planet is one step away, past depth 0.9, so its sign folds and hides.
    Spinner().SetCurrentIndex(0.0f);
    Seconds(0.3f);
    EXPECT_FALSE(locked->GetTablo()->Open());
    EXPECT_FALSE(locked->GetTablo()->Visible());
}

} // namespace lumbrix::test::menus
