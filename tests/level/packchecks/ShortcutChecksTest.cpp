// The pack check that searches for short cuts no solution contains, in every folder a window can
// choose (the levels folder, named Pack/, and 16X9/ and 4X3/), chapter by chapter (a case a chapter
// and bucket, as the slips check). A new player's first try is a pull on the ground, so no level may
// finish, with any stars, after a single ground pull: pulled up at a grid of places along the top of
// every plasticine ground (every 40 px of its surface, every segment near the hero, where both a full
// and a half pull are tried), alone and followed by a tap on each thing one tap works once it holds
// something (a rope's eye lets go what its rope holds, a spring fires what it holds). A level whose
// own solution is only such pulls and taps is the pull's own: with one pull the search must finish
// it (which shows the search reaches such plays), with none or more it is passed over. A replay ends
// at the level's finish or first fail, once the hero has lain still for a second after the last
// touch, or after 20 s of level time. A table exempts levels by bucket, each with its reason; an
// exempted level that passes fails its entry.

#include "tests/level/packchecks/IdeaKinds.h"
#include "tests/level/packchecks/PackChecks.h"

#include "game/headless/LevelHarness.h"
#include "level/LumbrixGame.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "objects/ropes/SnotBodyClip.h"
#include "objects/ropes/SnotEye.h"
#include "objects/springs/SpringBodyClip.h"
#include "world/builder/LevelBuilderBase.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <iostream>

namespace lumbrix::test::pack {
namespace {

// Levels a single ground pull (with or without a tap) finishes, by bucket.
const Exemptions ShortcutExempt{
};

// Pixels of ground surface between two pull places: well under the width of the bump a pull raises
// (15 segments, about 270 px), so a pull a player aims at any part of a ground lands near one. Within
// NearHero of the hero, where a pull moves it at once and a segment more or less decides where it
// rolls, every segment (at most 18 px: a finger anywhere on one pulls the same) is a place, pulled
// at both heights.
constexpr float PlaceSpacing = 40.0f;
constexpr float NearHero = 100.0f;
// A segment is part of a ground's top when its outward normal leans at most 60 degrees from up.
constexpr float TopNormal = 0.5f;
// A pull as the solutions pull: put down just under the surface, raised over 12 frames and let go
// (the ground keeps the shape it was pulled to) half a second into the level, once the hero has
// settled. 80 px is past the 40 px a pull can raise; 20 px a half pull.
constexpr int32_t PullFrame = 30;
constexpr int32_t PullStep = 6;
constexpr int32_t PullHold = 18;
constexpr float FullPull = 80.0f;
constexpr float HalfPull = 20.0f;
// A tap half a second after its thing first holds something, six frames long.
constexpr int32_t TapDelay = 30;
constexpr int32_t TapFrames = 6;
// A solution's finger that moves no further than this is a tap.
constexpr float TapSlack = 10.0f;
constexpr float SearchSeconds = 20.0f;
// The hero lying this still this long after the last touch: nothing more will happen.
constexpr float StillPixels = 3.0f;
constexpr int32_t StillFrames = 60;

float Scale() { return Box2DConfig::DefaultConfig().Scale; }

tarvel2d::Vector2 Pixels(const b2Vec2& units) { return tarvel2d::Vector2(units.x, units.y) / Scale(); }

// Places about `spacing` apart, evenly spread over a run of segments given by their arc lengths from
// the run's start: the index of the segment nearest each, and one place at least on every run.
std::vector<std::size_t> GridPicks(const std::vector<float>& arc, float spacing) {
    std::vector<std::size_t> picks;
    if (arc.empty())
        return picks;
    const float length = arc.back();
    const auto count = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(length / spacing)));
    for (std::size_t k = 0; k < count; ++k) {
        const float at = length * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
        const auto nearest = std::min_element(arc.begin(), arc.end(), [at](float a, float b) {
            return std::abs(a - at) < std::abs(b - at);
        });
        const auto index = static_cast<std::size_t>(nearest - arc.begin());
        if (picks.empty() || picks.back() != index)
            picks.push_back(index);
    }
    return picks;
}

TEST(ShortcutPlacesTest, EveryRunOfGroundTopGetsEvenlySpreadPlaces) {
    struct Case {
        const char* Name;
        std::vector<float> Arc;
        std::vector<std::size_t> Picks;
    };
    const std::vector<Case> cases{
        {"a run shorter than the spacing has its middle", {0.0f, 10.0f, 20.0f}, {1}},
        {"a single segment", {0.0f}, {0}},
        {"90 px: three places, a third apart", {0, 15, 30, 45, 60, 75, 90}, {1, 3, 5}},
        {"uneven segments: the nearest to each pick", {0, 5, 40, 45, 80, 100}, {1, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridPicks(c.Arc, 30.0f), c.Picks) << c.Name;
}

// A pull place: the finger's point, level pixels, and whether it is near the hero.
struct Place {
    tarvel2d::Vector2 At;
    bool Near = false;
};

// The pull places of every plasticine ground of the built level, inside the window.
std::vector<Place> PullPlaces(const BucketFile& level) {
    LevelRun::Options options = ReplayOptions(level, 1.0f / 60.0f);
    options.Frames = 1;
    std::vector<Place> places;
    options.EachFrame = [&](LevelHarness& harness) {
        const LevelHarness::Options& window = harness.GetOptions();
        const std::shared_ptr<HeroBodyClip> hero = harness.Level().Registry().One<HeroBodyClip>();
        const std::optional<tarvel2d::Vector2> heroAt =
            hero && hero->Body() ? std::optional(Pixels(hero->Body()->GetPosition())) : std::nullopt;
        const auto near = [&](tarvel2d::Vector2 at) { return heroAt && (at - *heroAt).Length() <= NearHero; };
        const tarvel2d::Vector2 size = harness.Level().LevelSize();
        const auto inside = [&](tarvel2d::Vector2 at) {
            const tarvel2d::Vector2 screen = harness.ToScreen(at);
            return at.Y > 0.0f && at.Y <= size.Y && screen.X >= 0.0f && screen.Y >= 0.0f &&
                   screen.X < static_cast<float>(window.Width) && screen.Y < static_cast<float>(window.Height);
        };
        for (const std::weak_ptr<BodyClip>& weak : harness.Level().Registry().Grounds()) {
            const auto clip = std::dynamic_pointer_cast<PlasticineBodyClip>(weak.lock());
            if (!clip)
                continue;
            const auto top = [](const PlasticineItem& item) {
                return item.Normal().Y >= TopNormal * item.Normal().Length();
            };
            // Walk the ring once from an item off the top, so no run of top items is cut in two.
            PlasticineItem* start = &clip->Head();
            while (top(*start) && start->Next() != &clip->Head())
                start = start->Next();
            std::vector<tarvel2d::Vector2> run;
            const auto flush = [&] {
                std::vector<float> arc;
                for (std::size_t i = 0; i < run.size(); ++i)
                    arc.push_back(i == 0 ? 0.0f : arc.back() + (run[i] - run[i - 1]).Length());
                for (const std::size_t pick : GridPicks(arc, PlaceSpacing))
                    if (inside(run[pick]) && !near(run[pick]))
                        places.push_back({run[pick], false});
                for (const tarvel2d::Vector2 at : run)
                    if (inside(at) && near(at))
                        places.push_back({at, true});
                run.clear();
            };
            PlasticineItem* item = start;
            do {
                item = item->Next();
                if (top(*item)) {
                    // Just under the surface line (local y 0.4167) in the middle of the segment.
                    const tarvel2d::Vector2 at = item->Part().WorldPoint(0.0f, 0.3f) / Scale();
                    run.push_back(at);
                } else {
                    flush();
                }
            } while (item != start);
            flush();
        }
        return false;
    };
    std::ostringstream out;
    DiagnosticTrace::SetSink([](const std::string&) {});
    LevelRun::Run(options, out);
    DiagnosticTrace::SetSink({});
    return places;
}

// What one search replay saw.
struct SearchReplay {
    bool Finished = false;
    float Time = 0.0f;
    int32_t Stars = 0;
    // The class (or id) of what took the pull's finger.
    std::string PullOwner;
    // The harness frame of the pull's first touch, to place later touches by it.
    int32_t PullBegan = 0;
    // For each one-tap thing, the harness frame it first held something and where a finger taps it.
    std::vector<std::optional<std::pair<int32_t, tarvel2d::Vector2>>> Held;
};

// The things a single tap works, oldest body first: a rope's eye and a spring.
struct OneTap {
    std::shared_ptr<SnotEye> Eye;
    std::shared_ptr<SpringBodyClip> Spring;
    bool Holds() const {
        if (Eye) {
            const std::shared_ptr<SnotBodyClip> rope = Eye->Rope();
            return rope && rope->Joined();
        }
        return Spring && Spring->Sticked() != nullptr;
    }
    tarvel2d::Vector2 TapPoint() const {
        if (Eye && Eye->Body() != nullptr)
            return Pixels(Eye->Body()->GetPosition());
        return Spring->TapPoint() / Scale();
    }
};

std::vector<OneTap> OneTaps(LevelHarness& harness) {
    std::vector<b2Body*> bodies;
    for (b2Body* body = harness.Level().Builder()->World().World().GetBodyList(); body != nullptr;
         body = body->GetNext())
        bodies.insert(bodies.begin(), body);
    std::vector<OneTap> taps;
    for (b2Body* body : bodies) {
        const std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(body);
        if (auto eye = std::dynamic_pointer_cast<SnotEye>(object))
            taps.push_back({eye, nullptr});
        else if (auto spring = std::dynamic_pointer_cast<SpringBodyClip>(object))
            taps.push_back({nullptr, spring});
    }
    return taps;
}

// Replays the steps (solution frames), watching the one-tap things and stopping once the hero lies
// still after `lastFrame` (a solution frame).
SearchReplay Search(const BucketFile& level, const TouchSteps& steps, int32_t lastFrame) {
    LevelRun::Options options = ReplayOptions(level, SearchSeconds);
    options.Solution = steps;
    SearchReplay replay;
    std::vector<OneTap> taps;
    std::optional<int32_t> start;
    int32_t still = 0;
    tarvel2d::Vector2 lying;
    options.EachFrame = [&](LevelHarness& harness) {
        const int32_t frame = harness.Frame();
        if (frame == 1) {
            taps = OneTaps(harness);
            replay.Held.resize(taps.size());
        }
        // The latest frame LevelRun may count the solution's frames from.
        if (!start && harness.Level().HintsAllowed())
            start = frame;
        for (std::size_t k = 0; k < taps.size(); ++k)
            if (!replay.Held[k] && taps[k].Holds())
                replay.Held[k] = std::make_pair(frame, taps[k].TapPoint());
        // Still: within a few pixels of where it lay StillFrames ago (a hero pressed into a corner
        // jitters in its speed, not in its place).
        const std::shared_ptr<HeroBodyClip> hero = harness.Level().Registry().One<HeroBodyClip>();
        const b2Body* body = hero ? hero->Body() : nullptr;
        const tarvel2d::Vector2 at = body != nullptr ? Pixels(body->GetPosition()) : tarvel2d::Vector2();
        if (body == nullptr || !start || frame <= *start + lastFrame || (at - lying).Length() > StillPixels) {
            lying = at;
            still = 0;
        } else {
            ++still;
        }
        return still < StillFrames;
    };
    std::ostringstream out;
    DiagnosticTrace::SetSink([](const std::string&) {});
    const LevelRun::Result result = LevelRun::Run(options, out);
    DiagnosticTrace::SetSink({});
    replay.Finished = result.Done == "finish";
    replay.Time = result.Time;
    replay.Stars = result.Stars;
    replay.PullOwner = result.StepOwners.empty() ? "" : result.StepOwners.front();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        int32_t frame = 0;
        if (std::sscanf(line.c_str(), "frame %d: touch 1 begin", &frame) == 1) {
            replay.PullBegan = frame;
            break;
        }
    }
    return replay;
}

TouchSteps Pull(tarvel2d::Vector2 at, float height, float top) {
    const float y = std::min(at.Y + height, top);
    const tarvel2d::Vector2 half(at.X, (at.Y + y) / 2.0f);
    const tarvel2d::Vector2 high(at.X, y);
    return {{PullFrame, "", at, "begin"},
            {PullFrame + PullStep, "", half, "move"},
            {PullFrame + 2 * PullStep, "", high, "move"},
            {PullFrame + PullHold, "", high, "end"}};
}

bool IsGroundClass(const std::string& name) { return name.rfind("Plasticine", 0) == 0; }

bool IsOneTapClass(const std::string& name) {
    const bool spring = name.ends_with("SpringBodyClip") && name.find("Sucker") == std::string::npos;
    return spring || name.ends_with("SnotEye");
}

// A finger that stays where it was put down (a drag turns a spring's ring, a tap fires it).
bool IsTap(const TouchSteps& steps, const Gesture& gesture) {
    const LevelRun::TouchStep& first = steps[gesture.Steps.front()];
    return std::all_of(gesture.Steps.begin(), gesture.Steps.end(), [&](std::size_t i) {
        return steps[i].Object == first.Object && (steps[i].Point - first.Point).Length() <= TapSlack;
    });
}

// The ground pulls of the level's solution when every gesture of it is a ground pull or a tap on a
// one-tap thing; none when another gesture is needed.
std::optional<int> SolutionPulls(const BucketFile& level) {
    const TouchSteps steps = LevelRun::LoadSolution(PackBuiltSolution(level.File, level.Bucket).string());
    const CheckReplay solution = ReplaySteps(level, steps, 180.0f);
    const std::map<std::string, std::string> items = ItemClasses(ReadAll(PackSource(level.File)));
    int pulls = 0;
    for (const Gesture& gesture : GesturesOf(steps)) {
        const std::string owner = OwnerClass(solution.StepOwners[gesture.Steps.front()], items);
        if (IsGroundClass(owner))
            ++pulls;
        else if (!IsOneTapClass(owner) || !IsTap(steps, gesture))
            return std::nullopt;
    }
    return pulls;
}

std::string PullName(const Place& place, float height) {
    return "a pull at (" + std::to_string(std::lround(place.At.X)) + ", " +
           std::to_string(std::lround(place.At.Y)) + ") up " + std::to_string(std::lround(height)) + " px";
}

std::string Finish(const SearchReplay& replay) {
    char text[64];
    std::snprintf(text, sizeof text, " finishes at %.1f s with %d stars", static_cast<double>(replay.Time),
                  replay.Stars);
    return text;
}

// A chapter's levels in one bucket.
struct ShortcutChapter {
    std::string Bucket;
    int Chapter = 0;
};

void PrintTo(const ShortcutChapter& chapter, std::ostream* out) {
    *out << BucketName(chapter.Bucket) << " chapter" << chapter.Chapter;
}

class ShortcutCheck : public testing::TestWithParam<ShortcutChapter> {};

TEST_P(ShortcutCheck, NoSingleGroundPullWithOrWithoutATapFinishesALevel) {
    const ShortcutChapter chapter = GetParam();
    for (const int file : LevelTable::Files()[static_cast<std::size_t>(chapter.Chapter)]) {
        if (file < 0 || !fs::exists(PackSource(file)))
            continue;
        const BucketFile level{chapter.Bucket, file};
        const std::vector<Place> places = PullPlaces(level);
        if (places.empty())
            continue;
        // A level whose idea is the pull: its solution is such a play, which the search must reach
        // when it is one pull; with none or more the search has nothing to hold it to.
        const std::optional<int> pulls = SolutionPulls(level);
        if (pulls && *pulls != 1)
            continue;
        const float top = BucketHeight(level.Bucket) - 2.0f;
        std::string failures;
        int32_t found = 0;
        int32_t replays = 0;
        for (const Place& place : places) {
            for (const float height : {FullPull, HalfPull}) {
                if (height == HalfPull && !place.Near)
                    break;
                const TouchSteps pull = Pull(place.At, height, top);
                const SearchReplay alone = Search(level, pull, pull.back().Frame);
                ++replays;
                // A finger some other thing took is no ground pull.
                if (!IsGroundClass(alone.PullOwner))
                    break;
                std::string shortcut;
                if (alone.Finished) {
                    shortcut = " " + PullName(place, height) + Finish(alone) + ";";
                } else {
                    for (const auto& held : alone.Held) {
                        if (!held)
                            continue;
                        // The tap in the solution's frames, after the pull.
                        const int32_t at = std::max(held->first + TapDelay - (alone.PullBegan - PullFrame),
                                                    pull.back().Frame + 1);
                        TouchSteps tapped = pull;
                        tapped.push_back({at, "", held->second, "begin"});
                        tapped.push_back({at + TapFrames, "", held->second, "end"});
                        const SearchReplay tap = Search(level, tapped, at + TapFrames);
                        ++replays;
                        if (tap.Finished) {
                            shortcut = " " + PullName(place, height) + " and a tap at (" +
                                       std::to_string(std::lround(held->second.X)) + ", " +
                                       std::to_string(std::lround(held->second.Y)) + ")" + Finish(tap) + ";";
                            break;
                        }
                    }
                }
                if (!shortcut.empty()) {
                    // The first few tell where; the count tells how easily a player finds one.
                    if (++found <= 3)
                        failures += shortcut;
                    break;
                }
            }
            if (pulls && found > 0)
                break;
        }
        if (found > 3)
            failures += " (" + std::to_string(found) + " of the " + std::to_string(places.size()) +
                        " places finish);";
        std::cout << "shortcuts " << BucketName(level.Bucket) << " level " << file << ": " << places.size()
                  << " places, " << replays << " replays, " << found << " finish"
                  << (pulls ? " (its solution is a pull and taps)" : "") << "\n";
        if (pulls)
            EXPECT_GT(found, 0) << "level (" << BucketName(level.Bucket) << ") " << file
                                << ": no pull the search makes plays what its solution plays";
        else
            ExpectAsTabled(ShortcutExempt, level, failures);
    }
}

// Under the sanitizers the cases are not even listed (see ReplayChecksSkipped).
std::vector<ShortcutChapter> ShortcutChapters(const std::string& bucket) {
    std::vector<ShortcutChapter> chapters;
    for (int chapter = 0; chapter < LevelTable::ChapterCount && !ReplayChecksSkipped(); ++chapter)
        chapters.push_back({bucket, chapter});
    return chapters;
}

const auto ShortcutChapterName = [](const testing::TestParamInfo<ShortcutChapter>& info) {
    return "chapter" + std::to_string(info.param.Chapter);
};

// The levels folder's cases are named Pack/ as the other checks'.
INSTANTIATE_TEST_SUITE_P(Pack, ShortcutCheck, testing::ValuesIn(ShortcutChapters("")), ShortcutChapterName);
INSTANTIATE_TEST_SUITE_P(16X9, ShortcutCheck, testing::ValuesIn(ShortcutChapters("16X9")), ShortcutChapterName);
INSTANTIATE_TEST_SUITE_P(4X3, ShortcutCheck, testing::ValuesIn(ShortcutChapters("4X3")), ShortcutChapterName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShortcutCheck);

} // namespace
} // namespace lumbrix::test::pack
