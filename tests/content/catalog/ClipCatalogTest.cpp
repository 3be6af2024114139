/*
 * Checks the generated clip catalog against the clip list it is built from, then checks its
 * lookups and its node creation. ListFiguresOf reads tools/contentgen/clips.txt into counts, names
 * and paths that the table's rows must equal. The lookup tests pin which group serves a name when
 * several hold it, following GroupOrder. The Create tests run on CatalogFixture, whose recorded
 * traces show which names reach the trace sink. The catalog's cache of names outlives each test,
 * so CachedNames is compared with its value at the start of a test.
 */
#include "CatalogFixture.h"

#include "content/catalog/ClipCatalog.h"
#include "content/catalog/ClipTable.h"

#include "engine/animation/AnimationNode.h"
#include "engine/animation/MovieClip.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

using namespace catalog_test;
using lumbrix::ClipCatalog;
using lumbrix::ClipEntry;
using lumbrix::ClipKind;
namespace ClipTable = lumbrix::ClipTable;

namespace {

// What the clip list (tools/contentgen/clips.txt) puts in the catalog, read from its rows.
struct ListFigures {
    // Rows the table should hold: the sprites, clips, aliases and classes of catalog groups.
    int Rows = 0;
    // Every kind starts at zero, so the test's Kinds.at never throws when the list has no row of
    // some kind.
    std::map<ClipKind, int> Kinds{{ClipKind::Sprite, 0}, {ClipKind::MovieClip, 0}, {ClipKind::Generated, 0}};
    // Names holds each row's own name; Paths holds where the row leads, which for an alias is its
    // target.
    std::set<std::string> Names, Paths;
    std::size_t Classes = 0;
};

// Reads the list in two passes. The first gathers the catalog groups and the kind of every sprite
// and clip, so the second can judge a row by a catalog line or an alias target that comes later in
// the file. A file that cannot be opened gives all zeros.
ListFigures ListFiguresOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> lines;
    std::set<std::string> catalog;
    std::map<std::string, ClipKind> art; // group/name of every sprite and clip
    for (std::string line; std::getline(in, line);) {
        // Everything from '#' on is a comment; with no '#', find gives npos and the whole line
        // stays.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        // Splits on whitespace; a blank or comment-only line gives an empty row, skipped below.
        std::vector<std::string> row{std::istream_iterator<std::string>(words), {}};
        if (row.empty())
            continue;
        if (row[0] == "catalog")
            catalog.insert(row.begin() + 1, row.end());
        // Art is recorded from every group, catalog or not, keyed group/name; with a repeated key
        // the later row wins.
        if ((row[0] == "sprite" || row[0] == "clip") && row.size() > 2)
            art[row[1] + "/" + row[2]] = row[0] == "clip" ? ClipKind::MovieClip : ClipKind::Sprite;
        lines.push_back(std::move(row));
    }
    ListFigures figures;
    for (const std::vector<std::string>& row : lines) {
        // Counted before the catalog check, so a class outside the catalog groups still counts
        // here though it makes no row.
        if (row[0] == "class")
            ++figures.Classes;
        // Rows of fewer than three words, and rows of groups not named on a catalog line, make no
        // table row.
        if (row.size() < 3 || !catalog.contains(row[1]))
            continue;
        std::string path = row[1] + "/" + row[2];
        ClipKind kind;
        if (row[0] == "sprite" || row[0] == "clip") {
            // Art marked catalog=no is loaded by path only and has no row.
            if (std::find(row.begin(), row.end(), "catalog=no") != row.end())
                continue;
            kind = art.at(path);
        } else if (row[0] == "alias" && row.size() > 3) {
            path = row[1] + "/" + row[3];
            kind = art.at(path);
        } else if (row[0] == "class") {
            kind = ClipKind::Generated;
        } else {
            continue;
        }
        ++figures.Rows;
        ++figures.Kinds[kind];
        figures.Names.insert(row[2]);
        figures.Paths.insert(path);
    }
    return figures;
}

} // namespace

TEST(ClipCatalogTable, HoldsTheNineteenGroupsInLookupOrderWithTheirRows) {
    const std::vector<std::string> order{"level1",
                                         "spikes",
                                         "fakeHero",
                                         "chapter1",
                                         "chapter2",
                                         "chapter3",
                                         "chapter4",
                                         "chapter5",
                                         "chapter5Backgrounds",
                                         "chapter4Backgrounds",
                                         "chapter3More",
                                         "chapter6",
                                         "newFriend",
                                         "common",
                                         "common2",
                                         "lights",
                                         "planets",
                                         "finalLevel",
                                         "menuBackgrounds"};
    // Lookups without a group search the groups in this order, so the first group holding a name
    // serves it.
    EXPECT_EQ(ClipCatalog::GroupOrder(), order);

    std::map<ClipKind, int> kinds;
    std::set<std::string> names, paths;
    int rows = 0;
    for (const ClipTable::Group& group : ClipTable::Groups()) {
        for (std::size_t i = 0; i < group.Rows.size(); ++i) {
            const ClipTable::Row& row = group.Rows[i];
            ++rows;
            ++kinds[row.Kind];
            names.insert(row.Name);
            paths.insert(row.Path);
            // Lookups search by exact ordinal order; a row out of place would never be found.
            if (i > 0)
                EXPECT_LT(std::string(group.Rows[i - 1].Name), std::string(row.Name)) << group.Name;
            // Every row's path starts with its group's name and a slash, such as common/McDust in
            // group common.
            EXPECT_EQ(std::string(row.Path).substr(0, std::string(group.Name).size() + 1),
                      std::string(group.Name) + "/");
        }
    }
    // The figures of the clip list the table is generated from: every sprite and clip of a catalog
    // group (but those loaded by path only), every alias and every class is a row.
    const ListFigures list = ListFiguresOf(std::filesystem::path(LUMBRIX_SOURCE_DIR) / "tools" / "contentgen" /
                                           "clips.txt");
    // A missing or unreadable list leaves every figure zero; this check then fails with a plain
    // reason before the comparisons below.
    EXPECT_GT(list.Rows, 0);
    EXPECT_EQ(rows, list.Rows);
    EXPECT_EQ(kinds[ClipKind::Sprite], list.Kinds.at(ClipKind::Sprite));
    EXPECT_EQ(kinds[ClipKind::MovieClip], list.Kinds.at(ClipKind::MovieClip));
    EXPECT_EQ(kinds[ClipKind::Generated], list.Kinds.at(ClipKind::Generated));
    // Sets, so a name held by several groups counts once on each side.
    EXPECT_EQ(names, list.Names);
    EXPECT_EQ(paths, list.Paths);
    // Compared with every class row of the list, whether in a catalog group or not.
    EXPECT_EQ(ClipTable::Classes().size(), list.Classes);
}

// One lookup case and what it must give; Path is read only when Kind is set.
struct Lookup {
    const char* Group; // null: Find
    const char* Name;
    std::optional<ClipKind> Kind; // none: not found
    const char* Path;
};

TEST(ClipCatalogLookups, FindTheFirstGroupHoldingTheExactName) {
    const Lookup cases[] = {
        // Shadowing: the first group in lookup order serves the name.
        {nullptr, "McEyeBall", ClipKind::Sprite, "fakeHero/McEyeBall"},
        {nullptr, "McCircleSpikesView", ClipKind::MovieClip, "spikes/McCircleSpikesView"},
        {nullptr, "McTear", ClipKind::MovieClip, "level1/McTear"},
        {nullptr, "McEyeBallWhite", ClipKind::Sprite, "chapter4/McEyeBallWhite"},
        // A generated class wins over a later movie clip or sprite of the same name.
        {nullptr, "McBaloonGrassAll", ClipKind::Generated, "chapter5/McBaloonGrassAll"},
        {nullptr, "McBaloonTailEnd", ClipKind::Generated, "chapter5/McBaloonTailEnd"},
        // The square block has a picture of its own, not the platform's with its handle; the round
        // one's row names another symbol, and its unsuffixed cousin its own.
        {nullptr, "McDragSquareView_7", ClipKind::Sprite, "newFriend/McDragSquareView_7"},
        {nullptr, "McRoundDragSquareView_7", ClipKind::Sprite, "newFriend/McRoundDragView_7"},
        {nullptr, "McRoundDragSquareView", ClipKind::Sprite, "chapter4/McRoundDragSquareView"},
        {nullptr, "McSpringView_5", ClipKind::MovieClip, "common/McSpringView_5"},
        {nullptr, "McPlanetStick", ClipKind::Generated, "planets/McPlanetStick"},
        // Exact names only: case, a group prefix, a silent name, nothing.
        {nullptr, "mceyeball", std::nullopt, nullptr},
        {nullptr, "common/McDust", std::nullopt, nullptr},
        {nullptr, "McSpringView", std::nullopt, nullptr},
        {nullptr, "", std::nullopt, nullptr},
        {nullptr, "McEyeBall ", std::nullopt, nullptr},
        // One group only, group names exact.
        {"common", "McDust", ClipKind::Sprite, "common/McDust"},
        {"Common", "McDust", std::nullopt, nullptr},
        {"common", "McEyeBall", ClipKind::Sprite, "common/McEyeBall"},
        {"newFriend", "McBaloonGrassAll", ClipKind::MovieClip, "newFriend/McBaloonGrassAll"},
        {"newFriend", "McBaloonTailEnd", ClipKind::Sprite, "newFriend/McBaloonTailEnd"},
        {"chapter5", "McEyeBall", ClipKind::Sprite, "chapter5/McEyeBall"},
        {"nowhere", "McDust", std::nullopt, nullptr},
    };
    for (const Lookup& c : cases) {
        SCOPED_TRACE(std::string(c.Group ? c.Group : "*") + " " + c.Name);
        std::optional<ClipEntry> entry =
            c.Group ? ClipCatalog::FindIn(c.Group, c.Name) : ClipCatalog::Find(c.Name);
        // ASSERT stops the whole test at the first case whose presence is wrong, before the entry
        // is read.
        ASSERT_EQ(entry.has_value(), c.Kind.has_value());
        if (!entry)
            continue;
        EXPECT_EQ(entry->Kind(), *c.Kind);
        EXPECT_EQ(entry->Path(), c.Path);
        // Only generated classes carry a factory; sprites and movie clips have none.
        EXPECT_EQ(static_cast<bool>(entry->Factory()), *c.Kind == ClipKind::Generated);
    }
}

TEST(ClipCatalogLookups, NamedGroupLookupsAnswerOnlyForTheirGroup) {
    EXPECT_EQ(ClipCatalog::Common("McDust")->Path(), "common/McDust");
    EXPECT_FALSE(ClipCatalog::Level1("McDust"));
    EXPECT_EQ(ClipCatalog::FinalLevel("McEndRose")->Kind(), ClipKind::MovieClip);
    EXPECT_EQ(ClipCatalog::MenuBackgrounds("McBackground4Content")->Path(),
              "menuBackgrounds/McBackground4Content");
    EXPECT_EQ(ClipCatalog::Lights("McColorFix")->Path(), "lights/McColorFix");
    EXPECT_EQ(ClipCatalog::Chapter4Backgrounds("McColorFix")->Path(), "chapter4Backgrounds/McColorFix");
    // McColorFix is in both chapter4Backgrounds and lights. Find gives the former, tenth in lookup
    // order, over lights, which is sixteenth.
    EXPECT_EQ(ClipCatalog::Find("McColorFix")->Path(), "chapter4Backgrounds/McColorFix");
}

TEST(ClipEntry, AKindOutsideTheThreeIsRefused) {
    // Create must throw InvalidOperationException with the kind's number in its message; any other
    // exception escapes the catch and fails the test as well.
    ClipEntry entry("common/McDust", static_cast<ClipKind>(3));
    try {
        entry.Create();
        FAIL() << "no error";
    } catch (const tarvel2d::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Unknown clip kind 3.");
    }
}

using ClipCatalogCreate = CatalogFixture;

TEST_F(ClipCatalogCreate, MakesTheRowsNodeAfreshAtEveryCall) {
    // Two calls for one name must give two distinct nodes, so callers never share a node.
    auto a = ClipCatalog::Create("McEyeBall");
    auto b = ClipCatalog::Create("McEyeBall");
    ASSERT_NE(a, b);
    auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(a);
    ASSERT_TRUE(sprite);
    // Sprite data is named by the row's path, so the shadowed name comes from fakeHero, as Find
    // gives it.
    EXPECT_EQ(sprite->SpriteData()->Name(), "fakeHero/McEyeBall");

    auto clip = std::dynamic_pointer_cast<tarvel2d::MovieClip>(ClipCatalog::Create("McSpringView_5"));
    ASSERT_TRUE(clip);
    EXPECT_GE(clip->TotalFrames(), 12);

    // A generated class builds an AnimationNode whose named child "content" is also new for each
    // instance, as checked below.
    auto x = std::dynamic_pointer_cast<tarvel2d::AnimationNode>(ClipCatalog::Create("McRoseHeadDown"));
    auto y = std::dynamic_pointer_cast<tarvel2d::AnimationNode>(ClipCatalog::Create("McRoseHeadDown"));
    ASSERT_TRUE(x && y);
    ASSERT_NE(x, y);
    std::shared_ptr<tarvel2d::Node> xContent, yContent;
    ASSERT_TRUE(x->NamedChildren().TryGetValue("content", xContent));
    ASSERT_TRUE(y->NamedChildren().TryGetValue("content", yContent));
    EXPECT_NE(xContent, yContent);
    // Known names never reach the trace sink.
    EXPECT_TRUE(traces.empty());
}

TEST_F(ClipCatalogCreate, TracesEachUnknownNameOnceAndGivesEmptyNodes) {
    // Captured first because the cache outlives each test, and other tests may already have added
    // names.
    std::size_t cached = ClipCatalog::CachedNames();
    auto first = ClipCatalog::Create("McNoSuchClipForTracing");
    auto second = ClipCatalog::Create("McNoSuchClipForTracing");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Children().Count(), 0);
    EXPECT_EQ(typeid(*first), typeid(tarvel2d::Node));
    EXPECT_EQ(traces, std::vector<std::string>{"Cannot find McNoSuchClipForTracing"});
    // Two Creates of one unknown name add one cached name and one trace: the second call finds the
    // name cached and stays silent.
    EXPECT_EQ(ClipCatalog::CachedNames(), cached + 1);

    // A group prefix makes a name unknown too.
    ClipCatalog::Create("common/McDustForTracing");
    // A name with a group prefix is traced whole, as it was written.
    EXPECT_EQ(traces.back(), "Cannot find common/McDustForTracing");
}

TEST_F(ClipCatalogCreate, AStyledNameWithoutArtOfItsOwnMakesThePlainClip) {
    struct Case {
        const char* Name;
        const char* Shown; // null: an empty node and a trace
    };
    const Case cases[] = {
        {"McBackSnotEyeBlinkBlack", "chapter1/McBackSnotEyeBlink"},
        {"McBackSnotEyeBlinkOneTimeWhite", "chapter1/McBackSnotEyeBlinkOneTime"},
        {"McPlanetEyeBlink_6", "planets/McPlanetEyeBlink"},
        // The style's own art wins over the plain one.
        {"McEyeBlinkBlack", "common2/McEyeBlinkBlack"},
        {"McNoSuchStyledClipBlack", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case so each expectation sees only its own name's trace.
        traces.clear();
        // A styled name with no row falls back to the plain clip: McBackSnotEyeBlinkBlack gives
        // chapter1/McBackSnotEyeBlink, and McPlanetEyeBlink_6 gives planets/McPlanetEyeBlink. When
        // there is no plain clip either, the styled name is traced.
        auto node = ClipCatalog::Create(c.Name);
        if (!c.Shown) {
            EXPECT_EQ(typeid(*node), typeid(tarvel2d::Node));
            EXPECT_EQ(traces, std::vector<std::string>{std::string("Cannot find ") + c.Name});
            continue;
        }
        auto clip = std::dynamic_pointer_cast<tarvel2d::MovieClip>(node);
        ASSERT_TRUE(clip);
        ASSERT_TRUE(clip->SourceData());
        // SourceData's name is the path of the clip actually shown, not the name asked for.
        EXPECT_EQ(clip->SourceData()->Name(), c.Shown);
        EXPECT_TRUE(traces.empty());
    }
    // Find still answers only for the exact name.
    EXPECT_FALSE(ClipCatalog::Find("McBackSnotEyeBlinkBlack"));
}

TEST_F(ClipCatalogCreate, SilentNamesGiveEmptyNodesWithoutATrace) {
    // Each silent name gives a plain empty Node and is unknown to Find, yet it is never traced.
    for (const std::string& name : ClipCatalog::SilentNames()) {
        auto node = ClipCatalog::Create(name);
        EXPECT_EQ(typeid(*node), typeid(tarvel2d::Node)) << name;
        EXPECT_FALSE(ClipCatalog::Find(name)) << name;
    }
    EXPECT_EQ(ClipCatalog::SilentNames().size(), 4u);
    // Checked after the loop: none of the silent names traced anything.
    EXPECT_TRUE(traces.empty());
}

TEST_F(ClipCatalogCreate, FindNeitherCachesNorTraces) {
    std::size_t cached = ClipCatalog::CachedNames();
    // Find answers an unknown name with an empty optional and leaves both the cache and the trace
    // sink untouched.
    auto a = ClipCatalog::Find("McFindOnlyUnknown");
    auto b = ClipCatalog::Find("McDust");
    auto c = ClipCatalog::Find("McDust");
    EXPECT_FALSE(a);
    ASSERT_TRUE(b && c);
    // Entries are values, so the two Finds are compared by the path they give.
    EXPECT_EQ(b->Path(), c->Path());
    EXPECT_EQ(ClipCatalog::CachedNames(), cached);
    EXPECT_TRUE(traces.empty());
}
