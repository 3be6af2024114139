// Level files whose numbers would make too much (a far ground point, far rope ends, a liana across
// thousands of screens, too many bodies) are refused before the build, naming the file, the item
// and the key; grounds of two points load whatever their length.

#include "world/builder/LevelBuilderBase.h"
#include "world/builder/LevelLimits.h"
#include "content/levels/LevelFileError.h"
#include "engine/util/Exceptions.h"
#include "level/LumbrixGame.h"
#include "game/headless/LevelHarness.h"
#include "tests/support/LevelSource.h"
#include "tests/support/TempFolder.h"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::test {
namespace {

using Points = std::vector<std::pair<float, float>>;

std::string PointList(const std::string& tag, const Points& points) {
    std::string text = "<" + tag + " __type__=\"NSMutableArray\">";
    for (std::size_t i = 0; i < points.size(); ++i)
        text += LevelSource::Point("__" + std::to_string(i), points[i].first, points[i].second);
    return text + "</" + tag + ">";
}

LevelSource::Item Ground(const std::string& id, const Points& points) {
    return {"", PointList("points", points) + "<config __type__=\"NSMutableDictionary\" type=\"plasticine\" id=\"" +
                    id + "\" clipType=\"PlasticineBodyClip\"/>"};
}

LevelSource::Item Rope(const std::string& id, std::pair<float, float> start, std::pair<float, float> end) {
    return {"", LevelSource::Point("start", start.first, start.second) +
                    LevelSource::Point("end", end.first, end.second) +
                    "<config __type__=\"NSMutableDictionary\" type=\"snot\" id=\"" + id +
                    "\" clipType=\"SnotBodyClip\"/>"};
}

LevelSource::Item Energy(const std::string& id, float x) {
    return {" radius=\"0.9\"", LevelSource::Point("position", x, 12.0f) +
                                   "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"" + id +
                                   "\" sensor=\"true\" clipType=\"EnergyBodyClip\" viewType=\"McEnergyView\"/>"};
}

LevelSource::Item Liana(const std::string& id, const Points& points) {
    return {"", PointList("points", points) + "<config __type__=\"NSMutableDictionary\" type=\"liana\" id=\"" + id +
                    "\" clipType=\"LianaBodyClip\" width=\"5\"/>"};
}

struct Outcome {
    std::string Error; // "<file>: <message>"; empty when the level loaded
    bool BadData = false;
    int Bodies = 0;
    double Seconds = 0.0;
};

class BadLevelFilesTest : public ::testing::Test {
protected:
    // Loads the level with the items (on a floor) and steps it a few frames when it loads.
    Outcome Load(const std::vector<LevelSource::Item>& items) {
        LevelSource source(1280, 720, LevelSource::Floor(21, 0, 21, 2));
        for (const LevelSource::Item& item : items)
            source.Add(item);
        LevelHarness::Options options;
        options.File = source.Write(folder_.Path(), "level1001iPhone.xml");
        options.BaseFolder = LUMBRIX_BUILD_DIR;
        LevelHarness harness(options);
        Outcome outcome;
        const auto start = std::chrono::steady_clock::now();
        try {
            harness.Load();
            for (int frame = 0; frame < 10; ++frame)
                harness.Step();
            outcome.Bodies = harness.Level().Builder()->World().World().GetBodyCount();
        } catch (const std::exception& error) {
            outcome.Error = LevelFileError::Describe(error);
            outcome.BadData = dynamic_cast<const tarvel2d::InvalidDataException*>(&error) != nullptr;
        }
        outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return outcome;
    }

    TempFolder folder_;
};

TEST_F(BadLevelFilesTest, NumbersThatWouldMakeTooMuchAreRefusedNamingTheFileTheItemAndTheKey) {
    std::vector<LevelSource::Item> manyRopes;
    // Each rope within its bound (about 400 parts, 0.625 a unit), together past the level's bodies.
    const int ropes = static_cast<int>(LevelLimits::Bodies / 400) + 1;
    for (int i = 0; i < ropes; ++i)
        manyRopes.push_back(Rope("r" + std::to_string(i), {1.0f + i, 20.0f}, {1.0f + i, 20.0f - 640.0f}));
    // More energies, or more items, than a level may list: refused before anything is built.
    std::vector<LevelSource::Item> manyEnergies;
    for (int i = 0; i <= LevelLimits::Energies; ++i)
        manyEnergies.push_back(Energy("e" + std::to_string(i), 2.0f + 0.05f * static_cast<float>(i)));
    std::vector<LevelSource::Item> manyItems;
    for (int i = 0; i < 10000; ++i)
        manyItems.push_back(Rope("t" + std::to_string(i), {1.0f, 20.0f}, {1.0f, 19.0f}));
    // A liana zigzagging between two far points.
    Points zigzag;
    for (int i = 0; i < 12; ++i)
        zigzag.push_back({i % 2 == 0 ? 5.0f : 30000.0f, 10.0f + 0.1f * i});

    struct Case {
        const char* Name;
        std::vector<LevelSource::Item> Items;
        std::vector<std::string> Expected; // parts of the one error line
    };
    const Case cases[] = {
        {"a ground point at x = 30000",
         {Ground("far", {{10, 10}, {30000, 10}, {10, 5}})},
         {"Item `far` (plasticine): Hashtable key `points`: the ground's outline makes ",
          " pieces, more than the " + std::to_string(LevelLimits::GroundPieces) + " allowed."}},
        {"rope ends 30000 units apart",
         {Rope("long", {10, 20}, {30000, 20})},
         {"Item `long` (snot): Hashtable key `end`: the rope from `start` to `end` makes 18744 parts, more than "
          "the " +
          std::to_string(LevelLimits::RopeParts) + " allowed."}},
        {"a liana across thousands of screens",
         {Liana("vine", zigzag)},
         {"Item `vine` (liana): Hashtable key `points`: the liana makes ",
          " curve samples, more than the " + std::to_string(LevelLimits::LianaSamples) + " allowed."}},
        {"ropes that together make too many bodies",
         manyRopes,
         {"Item `r" + std::to_string(ropes - 1) + "` (snot): the level's items up to this one make ",
          " bodies, more than the " + std::to_string(LevelLimits::Bodies) + " allowed."}},
        {"more energies than a level may list",
         manyEnergies,
         {"level1001iPhone.xml: the level lists " + std::to_string(LevelLimits::Energies + 1) +
          " energies, more than the " + std::to_string(LevelLimits::Energies) + " allowed."}},
        {"ten thousand items",
         manyItems,
         {"level1001iPhone.xml: the level lists 100", " items, more than the " + std::to_string(LevelLimits::Items) +
          " allowed."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Outcome outcome = Load(c.Items);
        EXPECT_TRUE(outcome.BadData) << outcome.Error;
        EXPECT_NE(outcome.Error.find("level1001iPhone.xml: "), std::string::npos) << outcome.Error;
        for (const std::string& part : c.Expected)
            EXPECT_NE(outcome.Error.find(part), std::string::npos) << part << "\n" << outcome.Error;
        // A guard against a freeze, not a speed goal: the refusal comes before the build.
        EXPECT_LT(outcome.Seconds, 60.0);
    }
}

TEST_F(BadLevelFilesTest, AValueOfTheWrongKindNamesTheFileToo) {
    const Outcome outcome = Load({{"", "<points __type__=\"NSMutableDictionary\"/><config "
                                       "__type__=\"NSMutableDictionary\" type=\"plasticine\" id=\"odd\" "
                                       "clipType=\"PlasticineBodyClip\"/>"}});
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
        // The floor, the ground's pieces (at least two a span) and nothing more.
        EXPECT_GE(outcome.Bodies, 1 + 4);
    }
}

} // namespace
} // namespace lumbrix::test
