// The pack's hints as a player sees them: every level with a hint played by its solution in a 16:9, a
// 4:3 and a 21:9 window (its folder's layout, the picture pillar-boxed beyond 16:9); as each hint first
// shows at full strength, its picture, its texts and their plates must lie inside the drawn picture,
// and together cover no more than a quarter of any object the player works or aims for (a rope, a
// spring, a band, a ground as a whole, the exit, an energy, a teleport). A hint that stays until the
// player has done what it teaches has left the picture by the time the solution finishes, so that a
// done hint never stays over what it covers. Levels still exempted are tabled by window, with the
// reason.

#include "tests/level/packchecks/PackChecks.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"
#include "game/headless/LevelHarness.h"
#include "tools/levelrun/LevelRun.h"
#include "level/LumbrixGame.h"
#include "objects/exits/EndLevelBodyClip.h"
#include "objects/exits/EnergyBodyClip.h"
#include "objects/hints/FadeHint.h"
#include "objects/hints/HintBase.h"
#include "objects/teleports/TeleportBodyClip.h"
#include "objects/hints/ScreenBox.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "widgets/text/LumbrixLabel.h"
#include "config/LumbrixConfig.h"
#include "world/BodyClip.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "world/capabilities/IClickable.h"
#include "world/physics/Box2DConfig.h"
#include "world/scene/LevelRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

namespace lumbrix::test::pack {
namespace {

using tarvel2d::Vector2;

// No more of an object the player works than this lies under a hint.
constexpr float CoverMost = 0.25f;

struct Window {
    const char* Name;
    int Width;
    int Height;
};

const Window Windows[] = {{"16:9", 1024, 576}, {"4:3", 1024, 768}, {"21:9", 2048, 864}};

// Levels whose hints still leave the picture or hide what they teach, by window.
const Exemptions HintPlaceExempt{
};

// Levels whose hints still show when their solution has done what they teach, by window.
constexpr const char* RingHintTurn =
    "the ring hint fades only past 45 degrees from upright, and the solution turns the spring less";
const Exemptions HintDoneExempt{
    {"16:9", {{148, RingHintTurn}}},
    {"4:3", {{148, RingHintTurn}}},
    {"21:9", {{148, RingHintTurn}}},
};

std::string Box(const ScreenBox& box) {
    return "(" + std::to_string(std::lround(box.Left)) + ".." + std::to_string(std::lround(box.Right)) + ", " +
           std::to_string(std::lround(box.Bottom)) + ".." + std::to_string(std::lround(box.Top)) + ")";
}

float Overlap(const ScreenBox& a, const ScreenBox& b) {
    const float w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
    const float h = std::min(a.Top, b.Top) - std::max(a.Bottom, b.Bottom);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

float Area(const ScreenBox& box) {
    return box.Empty() ? 0.0f : (box.Right - box.Left) * (box.Top - box.Bottom);
}

// The hint's own picture as drawn (its frame), without its texts and plates.
ScreenBox PictureOf(tarvel2d::Node& node) {
    ScreenBox box;
    auto* sprite = dynamic_cast<tarvel2d::AnchorNode*>(&node);
    node.RefreshParentTransformations();
    const tarvel2d::VisualState* state = node.GetVisualState();
    if (sprite == nullptr || state == nullptr || !node.Visible())
        return box;
    const Vector2 size = sprite->Size();
    const Vector2 anchor = sprite->Anchor() * size;
    for (const float u : {0.0f, 1.0f})
        for (const float v : {0.0f, 1.0f})
            box.Add(tarvel2d::Matrix4x4::Transform(
                Vector2((u * size.X - anchor.X) * state->Axis.X, (v * size.Y - anchor.Y) * state->Axis.Y),
                state->GlobalMatrix));
    return box;
}

// A body's shapes on the screen.
ScreenBox BodyOnScreen(const b2Body& body, LevelHarness& harness) {
    ScreenBox box;
    const float unit = Box2DConfig::DefaultConfig().Scale;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            b2AABB aabb;
            fixture->GetShape()->ComputeAABB(&aabb, body.GetTransform(), child);
            box.Add(harness.ToScreen(Vector2(aabb.lowerBound.x, aabb.lowerBound.y) / unit));
            box.Add(harness.ToScreen(Vector2(aabb.upperBound.x, aabb.upperBound.y) / unit));
        }
    }
    return box;
}

struct Worked {
    std::string Name;
    ScreenBox Box;
};

// What the player works or aims for: every object that takes touches (a ground as a whole), the
// exit, the energies and the teleports. (The hero passes under everything as it moves.)
bool InPlay(BodyClip& object) {
    return dynamic_cast<IClickable*>(&object) != nullptr || dynamic_cast<EndLevelBodyClip*>(&object) != nullptr ||
           dynamic_cast<EnergyBodyClip*>(&object) != nullptr || dynamic_cast<TeleportBodyClip*>(&object) != nullptr;
}

std::vector<Worked> WorkedObjects(LumbrixGame& level, LevelHarness& harness) {
    std::vector<Worked> worked;
    for (const std::shared_ptr<BodyClip>& object : level.Builder()->MadeObjects()) {
        if (!InPlay(*object) || object->Body() == nullptr || dynamic_cast<PlasticinePartBodyClip*>(object.get()) != nullptr)
            continue;
        worked.push_back({ItemValues::String(*object->Config(), "id").value_or("?"), BodyOnScreen(*object->Body(), harness)});
    }
    for (const std::weak_ptr<BodyClip>& weak : level.Registry().Grounds()) {
        const auto ground = std::dynamic_pointer_cast<PlasticineBodyClip>(weak.lock());
        if (!ground)
            continue;
        Worked whole{ItemValues::String(*ground->Config(), "id").value_or("ground"), {}};
        PlasticineItem* item = &ground->Head();
        do {
            if (item->Part().Body() != nullptr)
                whole.Box.Add(BodyOnScreen(*item->Part().Body(), harness));
            item = item->Next();
        } while (item != &ground->Head());
        worked.push_back(whole);
    }
    return worked;
}

std::vector<std::shared_ptr<HintBase>> HintsOf(LumbrixGame& level) {
    std::vector<std::shared_ptr<HintBase>> hints;
    for (const std::shared_ptr<BodyClip>& object : level.Builder()->MadeObjects())
        if (auto hint = std::dynamic_pointer_cast<HintBase>(object); hint && hint->Clip())
            hints.push_back(hint);
    return hints;
}

// What is wrong with one hint as it shows now.
std::string HintFailures(HintBase& hint, LevelHarness& harness) {
    std::string failures;
    tarvel2d::Node& clip = *hint.Clip();
    const ScreenBox picture = ScreenBox::Picture(clip);
    std::vector<std::pair<std::string, ScreenBox>> parts{{"picture", PictureOf(clip)}};
    const auto& labels = hint.Labels();
    const auto& plates = hint.Plates();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i]->Visible())
            parts.push_back({"text " + std::to_string(i), ScreenBox::Of(*labels[i])});
        if (i < plates.size() && plates[i]->Visible())
            parts.push_back({"plate " + std::to_string(i), ScreenBox::Of(*plates[i])});
    }
    const std::string name = "hint `" + hint.Id() + "`";
    for (const auto& [what, box] : parts)
        if (!box.Empty() && !box.Inside(picture))
            failures += " " + name + "'s " + what + " " + Box(box) + " leaves the picture " + Box(picture) + ";";
    for (const Worked& object : WorkedObjects(harness.Level(), harness)) {
        const float area = Area(object.Box);
        if (area <= 0.0f)
            continue;
        // A plate lies under its text: their overlaps add up to at most the object.
        float covered = 0.0f;
        std::string by;
        for (const auto& [what, box] : parts) {
            const float overlap = Overlap(box, object.Box);
            covered += overlap;
            if (overlap > 0.0f)
                by += (by.empty() ? "" : ", ") + what;
        }
        covered = std::min(covered, area);
        if (covered > CoverMost * area)
            failures += " " + name + " covers " + std::to_string(std::lround(100.0f * covered / area)) + " % of `" +
                        object.Name + "` " + Box(object.Box) + " (its " + by + ");";
    }
    return failures;
}

// The bucket's run in this window, which need not have the bucket's shape (a 21:9 one pillar-boxes it).
LevelRun::Options InWindow(LevelRun::Options options, const Window& window) {
    options.Width = window.Width;
    options.Height = window.Height;
    return options;
}

// What is wrong with the level's hints in the window. Each hint is looked at in the first frame it
// shows: at full strength within 20 s without a touch (as a player who reads first meets it), else,
// for one that shows on a cue of the play, at a quarter of it while the folder's solution plays (the
// solution does not wait for it to fade in).
std::string HintFailures(int file, const Window& window) {
    const std::string bucket =
        LumbrixConfig::ChooseAspectRatio(static_cast<float>(window.Width), static_cast<float>(window.Height)).Name;
    std::string failures;
    std::map<std::string, bool> seen;
    float strength = 0.99f;
    const auto look = [&](LevelHarness& harness) {
        bool waiting = false;
        for (const std::shared_ptr<HintBase>& hint : HintsOf(harness.Level())) {
            tarvel2d::Node& clip = *hint->Clip();
            bool& done = seen[hint->Id()];
            if (!done && clip.Root() != nullptr && clip.Visible() && clip.OpacityFloat() >= strength) {
                done = true;
                failures += HintFailures(*hint, harness);
            }
            waiting = waiting || !done;
        }
        return waiting;
    };
    for (const bool played : {false, true}) {
        LevelRun::Options options = InWindow(PackRunOptions(file, bucket), window);
        options.Frames = 20 * 60;
        if (played) {
            strength = 0.25f;
            options.Frames = 180 * 60;
            options.Solution = LevelRun::LoadSolution(PackBuiltSolution(file, bucket).string());
        }
        options.EachFrame = look;
        std::ostringstream out;
        DiagnosticTrace::SetSink([](const std::string&) {});
        LevelRun::Run(options, out);
        DiagnosticTrace::SetSink({});
        if (std::none_of(seen.begin(), seen.end(), [](const auto& hint) { return !hint.second; }))
            break;
    }
    for (const auto& [id, done] : seen)
        if (!done)
            failures += " hint `" + id + "` never shows;";
    return failures;
}

// The hints of the level that stay until their action still showing as the folder's solution finishes
// in the window.
std::string HintsLeftShowing(int file, const Window& window) {
    const std::string bucket =
        LumbrixConfig::ChooseAspectRatio(static_cast<float>(window.Width), static_cast<float>(window.Height)).Name;
    std::map<std::string, float> showing;
    LevelRun::Options options = InWindow(PackRunOptions(file, bucket), window);
    options.Frames = 180 * 60;
    options.Solution = LevelRun::LoadSolution(PackBuiltSolution(file, bucket).string());
    // What shows in each frame; the last frame looked at is the finish's.
    options.EachFrame = [&](LevelHarness& harness) {
        showing.clear();
        for (const std::shared_ptr<HintBase>& hint : HintsOf(harness.Level())) {
            const auto timed = std::dynamic_pointer_cast<FadeHint>(hint);
            if (!timed || timed->HasToHide() || timed->Hidden())
                continue;
            tarvel2d::Node& clip = *hint->Clip();
            if (clip.Root() != nullptr && clip.Visible() && clip.OpacityFloat() > 0.0f)
                showing[hint->Id()] = clip.OpacityFloat();
        }
        return true;
    };
    std::ostringstream out;
    DiagnosticTrace::SetSink([](const std::string&) {});
    const LevelRun::Result result = LevelRun::Run(options, out);
    DiagnosticTrace::SetSink({});
    std::string failures;
    if (result.Done != "finish")
        return " the solution does not finish;";
    for (const auto& [id, opacity] : showing)
        failures += " hint `" + id + "` still shows at the finish (opacity " +
                    std::to_string(std::lround(100.0f * opacity)) + " %);";
    return failures;
}

class HintPlaceCheck : public testing::TestWithParam<int> {};

TEST_P(HintPlaceCheck, EveryHintLiesInThePictureAndHidesNoObjectThePlayerWorks) {
    const int file = GetParam();
    for (const Window& window : Windows) {
        SCOPED_TRACE(window.Name);
        const std::string failures = HintFailures(file, window);
        ExpectAsTabled(HintPlaceExempt, window.Name, file, failures);
    }
}

class HintDoneCheck : public testing::TestWithParam<int> {};

TEST_P(HintDoneCheck, AHintWhoseActionTheSolutionDidNoLongerShowsAtTheFinish) {
    const int file = GetParam();
    for (const Window& window : Windows) {
        SCOPED_TRACE(window.Name);
        ExpectAsTabled(HintDoneExempt, window.Name, file, HintsLeftShowing(file, window));
    }
}

// The files whose source places a hint.
std::vector<int> HintedFiles() {
    std::vector<int> files;
    for (const int file : PresentPackFiles())
        if (ReadAll(PackSource(file)).find("Hint\"") != std::string::npos)
            files.push_back(file);
    return files;
}

INSTANTIATE_TEST_SUITE_P(Pack, HintPlaceCheck, testing::ValuesIn(HintedFiles()),
                         [](const testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(Pack, HintDoneCheck, testing::ValuesIn(HintedFiles()),
                         [](const testing::TestParamInfo<int>& info) { return "level" + std::to_string(info.param); });

} // namespace
} // namespace lumbrix::test::pack
