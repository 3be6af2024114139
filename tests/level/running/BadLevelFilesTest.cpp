// Level files that would make too much (too many items, or of one kind, too many shapes, a far ground
// point, far rope ends, lianas across thousands of screens) are refused before anything is built,
// naming the file and what there is too much of; at the limits they build; no level of the content
// makes more than was counted for it; grounds of two points load whatever their length.

#include "world/builder/LevelBuilderBase.h"
#include "world/builder/LevelLimits.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "world/builder/TypeProcessorBase.h"
#include "world/physics/PhysicsWorld.h"
#include "content/levels/LevelFileError.h"
#include "engine/util/Exceptions.h"
#include "level/LumbrixGame.h"
#include "game/headless/LevelHarness.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "tests/support/LevelSource.h"
#include "tests/support/TempFolder.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::test {
namespace {

using Points = std::vector<std::pair<float, float>>;
using ItemList = std::vector<LevelSource::Item>;

std::string PointList(const std::string& tag, const Points& points) {
    std::string text = "<" + tag + " __type__=\"NSMutableArray\">";
    for (std::size_t i = 0; i < points.size(); ++i)
        text += LevelSource::Point("__" + std::to_string(i), points[i].first, points[i].second);
    return text + "</" + tag + ">";
}

// A config element: its attributes beyond type and id, and what it holds.
std::string Config(const std::string& type, const std::string& id, const std::string& more = "",
                   const std::string& inner = "") {
    const std::string head =
        "<config __type__=\"NSMutableDictionary\" type=\"" + type + "\" id=\"" + id + "\"" + more;
    return inner.empty() ? head + "/>" : head + ">" + inner + "</config>";
}

LevelSource::Item Ground(const std::string& id, const Points& points) {
    return {"", PointList("points", points) + Config("plasticine", id, " clipType=\"PlasticineBodyClip\"")};
}

LevelSource::Item Rope(const std::string& id, std::pair<float, float> start, std::pair<float, float> end) {
    return {"", LevelSource::Point("start", start.first, start.second) +
                    LevelSource::Point("end", end.first, end.second) +
                    Config("snot", id, " clipType=\"SnotBodyClip\"")};
}

LevelSource::Item Liana(const std::string& id, const Points& points) {
    return {"", PointList("points", points) + Config("liana", id, " clipType=\"LianaBodyClip\" width=\"5\"")};
}

// A liana zigzagging between x = 5 and 5 + span units.
LevelSource::Item Zigzag(const std::string& id, float span, float y) {
    Points points;
    for (int i = 0; i < 12; ++i)
        points.push_back({i % 2 == 0 ? 5.0f : 5.0f + span, y + 0.1f * static_cast<float>(i)});
    return Liana(id, points);
}

// Small circles on a grid, i counting from 0.
LevelSource::Item Circle(const std::string& id, int i, const std::string& more = "",
                         const std::string& inner = "") {
    return {" radius=\"0.3\"", LevelSource::Point("position", 1.0f + 0.8f * static_cast<float>(i % 40),
                                                  3.0f + 0.8f * static_cast<float>(i / 40)) +
                                   Config("circle", id, more, inner)};
}

LevelSource::Item Energy(const std::string& id, int i) {
    return Circle(id, i, " sensor=\"true\" clipType=\"EnergyBodyClip\" viewType=\"McEnergyView\"",
                  LevelSource::Point("scale", 1.0f, 1.0f));
}

// A hint of the kind; refused before it is built, it needs no texts.
LevelSource::Item Hint(const std::string& kind, int i) {
    return {"", LevelSource::Point("position", 10.0f, 10.0f) +
                    Config("hint", "h" + std::to_string(i), " clipType=\"" + kind + "\"")};
}

LevelSource::Item Balloon(const std::string& id, int i) {
    return Circle(id, i, " dynamic=\"true\" clipType=\"BaloonBodyClip\"");
}

// One body of shapes small boxes side by side.
LevelSource::Item Body(const std::string& id, int shapes) {
    std::string list = "<shapes __type__=\"NSMutableArray\">";
    for (int i = 0; i < shapes; ++i) {
        const std::string index = "__" + std::to_string(i);
        const float x = 0.5f * static_cast<float>(i);
        list += "<" + index + " __type__=\"NSMutableDictionary\">" + LevelSource::Point("position", x, 0.0f) +
                "<vertices __type__=\"NSMutableArray\">" + LevelSource::Point("__0", x - 0.2f, -0.2f) +
                LevelSource::Point("__1", x + 0.2f, -0.2f) + LevelSource::Point("__2", x + 0.2f, 0.2f) +
                LevelSource::Point("__3", x - 0.2f, 0.2f) + "</vertices>" + Config("polygon", "") + "</" +
                index + ">";
    }
    return {"", LevelSource::Point("position", 2.0f, 5.0f) + list + "</shapes>" + Config("body", id)};
}

// A decoration without view or object: an item that makes nothing.
LevelSource::Item Nothing(int i) {
    return {"", Config("foreground", "n" + std::to_string(i))};
}

template <class Make> ItemList Many(int count, Make make) {
    ItemList items;
    for (int i = 0; i < count; ++i)
        items.push_back(make(i));
    return items;
}

// Takes the "buildProbe" items and counts them as they are built: none built, nothing was.
class BuildProbe : public TypeProcessorBase {
public:
    using TypeProcessorBase::TypeProcessorBase;
    static int& Built() {
        static int built = 0;
        return built;
    }
    PhysicsItem ProcessItem(Hashtable&) override {
        ++Built();
        return {};
    }
};

struct Outcome {
    std::string File;
    std::string Error; // "<file>: <message>"; empty when the level loaded
    bool BadData = false;
    bool ProbeBuilt = false;
    ItemCount Counted;
    // What was built but the level's own ground body: every body's shapes (one for a body without
    // any) and the grounds' pieces.
    ItemCount Built;
};

// What the running level's world holds: the grounds' pieces and the other bodies' shapes.
ItemCount BuiltIn(LumbrixGame& level) {
    ItemCount built;
    LevelBuilderBase& builder = *level.Builder();
    for (b2Body* body = builder.World().World().GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body == builder.GroundBody())
            continue;
        if (dynamic_cast<PlasticinePartBodyClip*>(PhysicsWorld::TryObjectOf(body).get()) != nullptr) {
            ++built.GroundPieces;
            continue;
        }
        int64_t shapes = 0;
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
            ++shapes;
        built.Shapes += std::max<int64_t>(shapes, 1);
    }
    return built;
}

class BadLevelFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool registered = [] {
            LumbrixLevelBuilder::RegisterProcessor([](LumbrixLevelBuilder* builder) {
                return std::make_shared<BuildProbe>("buildProbe", builder);
            });
            return true;
        }();
        (void)registered;
    }

    // Loads the level with the items, after a probe that counts whether any item was built, and
    // steps it a few frames when it loads.
    Outcome Load(const ItemList& items) {
        LevelSource source(1280, 720, {"", Config("buildProbe", "probe")});
        for (const LevelSource::Item& item : items)
            source.Add(item);
        BuildProbe::Built() = 0;
        Outcome outcome = Run(source.Write(folder_.Path(), "level1001iPhone.xml"));
        outcome.ProbeBuilt = BuildProbe::Built() > 0;
        return outcome;
    }

    static Outcome Run(const std::string& file) {
        LevelHarness::Options options;
        options.File = file;
        options.BaseFolder = LUMBRIX_BUILD_DIR;
        LevelHarness harness(options);
        Outcome outcome;
        outcome.File = file;
        try {
            harness.Load();
            outcome.Counted = harness.Level().Builder()->Counted();
            outcome.Built = BuiltIn(harness.Level());
            for (int frame = 0; frame < 10; ++frame)
                harness.Step();
        } catch (const std::exception& error) {
            outcome.Error = LevelFileError::Describe(error);
            outcome.BadData = dynamic_cast<const tarvel2d::InvalidDataException*>(&error) != nullptr;
        }
        return outcome;
    }

    TempFolder folder_;
};

TEST_F(BadLevelFilesTest, ALevelPastALimitIsRefusedBeforeAnythingIsBuiltNamingTheFileAndWhatIsTooMany) {
    auto more = [](int64_t limit) { return ", more than the " + std::to_string(limit) + " allowed."; };
    ItemList grounds;
    for (int i = 0; i < 5; ++i) // each within its bound, together past the level's
        grounds.push_back(Ground("g" + std::to_string(i), {{1, 1}, {1, 61}, {61, 61}, {61, 1}}));
    // 159 units of rope cut 1.6 long: 100 parts and a start body each.
    const ItemList ropes = {Rope("r0", {1, 20}, {1, 20 - 159}), Rope("r1", {2, 20}, {2, 20 - 159})};

    struct Case {
        const char* Name;
        ItemList Items;
        std::vector<std::string> Expected; // parts of the one error line, after the file
    };
    const Case cases[] = {
        {"an item more than a level may list",
         Many(static_cast<int>(LevelLimits::Items), Nothing),
         {"the level lists " + std::to_string(LevelLimits::Items + 1) + " items" + more(LevelLimits::Items)}},
        {"ten thousand energies",
         Many(10000, [](int i) { return Energy("e" + std::to_string(i), i); }),
         {"the level lists 10001 items" + more(LevelLimits::Items)}},
        {"an energy more than a level may list",
         Many(static_cast<int>(LevelLimits::Energies) + 1,
              [](int i) { return Energy("e" + std::to_string(i), i); }),
         {"the level lists " + std::to_string(LevelLimits::Energies + 1) + " energies" +
          more(LevelLimits::Energies)}},
        {"hints of two kinds, together one more than a level may list",
         Many(static_cast<int>(LevelLimits::Hints) + 1,
              [](int i) { return Hint(i % 2 == 0 ? "FadeHint" : "MoveHint", i); }),
         {"the level lists " + std::to_string(LevelLimits::Hints + 1) + " hints" + more(LevelLimits::Hints)}},
        {"a shape more than a level may have",
         Many(static_cast<int>(LevelLimits::Shapes) + 1,
              [](int i) { return Circle("c" + std::to_string(i), i); }),
         {"the level's bodies have " + std::to_string(LevelLimits::Shapes + 1) + " shapes" +
          more(LevelLimits::Shapes)}},
        {"one body of many shapes",
         {Body("many", static_cast<int>(LevelLimits::Shapes) + 1)},
         {"the level's bodies have " + std::to_string(LevelLimits::Shapes + 1) + " shapes" +
          more(LevelLimits::Shapes)}},
        {"ropes that together make too many shapes",
         ropes,
         {"the level's bodies have 202 shapes" + more(LevelLimits::Shapes)}},
        {"balloons whose own bodies make too many shapes",
         Many(34, [](int i) { return Balloon("b" + std::to_string(i), i); }),
         {"the level's bodies have 204 shapes" + more(LevelLimits::Shapes)}},
        {"rope ends 30000 units apart",
         {Rope("long", {10, 20}, {30000, 20})},
         {"Item `long` (snot): Hashtable key `end`: the rope from `start` to `end` makes 18744 parts" +
          more(LevelLimits::RopeParts)}},
        {"a ground point at x = 30000",
         {Ground("far", {{10, 10}, {30000, 10}, {10, 5}})},
         {"Item `far` (plasticine): Hashtable key `points`: the ground's outline makes ",
          " pieces" + more(LevelLimits::GroundPieces)}},
        {"grounds that together make too many pieces",
         grounds,
         {"the level's grounds make ", " pieces" + more(LevelLimits::LevelGroundPieces)}},
        {"a liana across thousands of screens",
         {Zigzag("vine", 30000, 10)},
         {"Item `vine` (liana): Hashtable key `points`: the liana makes ",
          " curve samples" + more(LevelLimits::LianaSamples)}},
        {"lianas that together make too many samples",
         {Zigzag("l0", 30, 10), Zigzag("l1", 30, 12), Zigzag("l2", 30, 14)},
         {"the level's lianas make ", " curve samples" + more(LevelLimits::LianaSamples)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Outcome outcome = Load(c.Items);
        EXPECT_TRUE(outcome.BadData) << outcome.Error;
        EXPECT_FALSE(outcome.ProbeBuilt);
        EXPECT_EQ(outcome.Error.rfind(outcome.File + ": ", 0), 0u) << outcome.Error;
        for (const std::string& part : c.Expected)
            EXPECT_NE(outcome.Error.find(part), std::string::npos) << part << "\n" << outcome.Error;
    }
}

TEST_F(BadLevelFilesTest, ALevelAtTheLimitsBuildsWhatWasCounted) {
    struct Case {
        const char* Name;
        ItemList Items;
        ItemCount Expected;
    };
    const Case cases[] = {
        // The probe is the first of the items.
        {"as many items as a level may list", Many(static_cast<int>(LevelLimits::Items) - 1, Nothing), {}},
        {"as many energies as a level may list",
         Many(static_cast<int>(LevelLimits::Energies),
              [](int i) { return Energy("e" + std::to_string(i), i); }),
         {.Shapes = LevelLimits::Energies}},
        {"as many shapes as a level may have",
         Many(static_cast<int>(LevelLimits::Shapes),
              [](int i) { return Circle("c" + std::to_string(i), i); }),
         {.Shapes = LevelLimits::Shapes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Outcome outcome = Load(c.Items);
        EXPECT_EQ(outcome.Error, "");
        EXPECT_TRUE(outcome.ProbeBuilt);
        EXPECT_EQ(outcome.Counted.Shapes, c.Expected.Shapes);
        EXPECT_EQ(outcome.Built.Shapes, c.Expected.Shapes);
    }
}

TEST_F(BadLevelFilesTest, NoLevelOfTheContentMakesMoreThanWasCountedForIt) {
    const std::filesystem::path folder = std::filesystem::path(LUMBRIX_BUILD_DIR) / "Assets/Content/Levels";
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("level") || !name.ends_with("iPhone.xml"))
            continue;
        SCOPED_TRACE(name);
        const Outcome outcome = Run(entry.path().string());
        if (!outcome.Error.empty())
            continue; // the content's bad samples fail on purpose
        ++levels;
        EXPECT_GE(outcome.Counted.Shapes, outcome.Built.Shapes);
        EXPECT_GE(outcome.Counted.GroundPieces, outcome.Built.GroundPieces);
    }
    EXPECT_GT(levels, 100);
}

TEST_F(BadLevelFilesTest, AValueOfTheWrongKindNamesTheFileToo) {
    const Outcome outcome = Load({{"", "<points __type__=\"NSMutableDictionary\"/>" +
                                           Config("plasticine", "odd", " clipType=\"PlasticineBodyClip\"")}});
    EXPECT_NE(outcome.Error.find("level1001iPhone.xml: Item `odd` (plasticine): Hashtable key `points`"),
              std::string::npos)
        << outcome.Error;
}

TEST_F(BadLevelFilesTest, GroundsOfTwoPointsLoadWhateverTheirLength) {
    // Odd piece counts a span once made two samples meet at the loop's far end.
    for (const float x : {11.0f, 19.6f, 10.5f, 12.2f, 40.0f}) {
        SCOPED_TRACE(x);
        const Outcome outcome = Load({Ground("pair", {{10, 10}, {x, 10}})});
        EXPECT_EQ(outcome.Error, "");
        // The ground's pieces (at least two a span) and nothing more.
        EXPECT_GE(outcome.Built.GroundPieces, 4);
        EXPECT_EQ(outcome.Built.Shapes, 0);
    }
}

} // namespace
} // namespace lumbrix::test
