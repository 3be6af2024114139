// The levels' layouts per aspect-ratio bucket (tools/levelbuckets), on small masters: a shorter bucket
// moves the level down just under its top with its solution, ground on the bottom edge (or just above
// it) is carried on through the band below, what hangs from the master's top is carried up in a taller bucket, the
// table's corrections apply, and whatever ends up outside the shown area is an error naming the file,
// the bucket and the item.

#include "content/levels/Hashtable.h"
#include "content/levels/LevelXmlReader.h"
#include "tools/levelbuckets/BucketLayout.h"
#include "tools/levelbuckets/BucketTable.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumbrix::test {
namespace {

using levelbuckets::Bucket;
using levelbuckets::BucketLayout;
using levelbuckets::BucketTable;
using levelbuckets::Correction;

const Bucket& BucketNamed(const std::string& name) {
    for (const Bucket& bucket : Bucket::All())
        if (bucket.Name == name)
            return bucket;
    throw std::logic_error("no bucket " + name);
}

std::string Units(float pixels) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(pixels / 30.0f));
    return text;
}

std::string Point(const char* name, float x, float y) {
    return std::string("<") + name + " __type__=\"FlashPoint\" x=\"" + Units(x) + "\" y=\"" + Units(y) + "\"/>";
}

// A box of ground from (left, bottom) to (right, top), level pixels, drawn by a stone scaled to it.
std::string Box(const std::string& id, float left, float bottom, float right, float top, const std::string& extra = "") {
    const float w = (right - left) / 2.0f;
    const float h = (top - bottom) / 2.0f;
    return "<item __type__=\"NSMutableDictionary\">" + Point("position", left + w, bottom + h) +
           "<vertices __type__=\"NSMutableArray\">" + Point("__0", -w, -h) + Point("__1", w, -h) + Point("__2", w, h) +
           Point("__3", -w, h) + "</vertices><config __type__=\"NSMutableDictionary\" type=\"polygon\" id=\"" + id +
           "\" viewType=\"McStoneView2\" z=\"4\"" + extra + "><scale __type__=\"FlashPoint\" x=\"" +
           std::to_string((right - left) / 105.0f) + "\" y=\"" + std::to_string((top - bottom) / 76.0f) +
           "\"/></config></item>";
}

std::string Circle(const std::string& id, const std::string& clip, float x, float y, float radius) {
    return "<item __type__=\"NSMutableDictionary\" radius=\"" + Units(radius) + "\">" + Point("position", x, y) +
           "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"" + id + "\" clipType=\"" + clip +
           "\"/></item>";
}

// A master level with these items, `height` high (a master is 640).
std::string Master(const std::vector<std::string>& items, int height = 640) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<level __type__=\"Level\"><items "
                       "__type__=\"NSMutableArray\"><__0 __type__=\"NSMutableDictionary\"><children "
                       "__type__=\"NSMutableArray\">";
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i];
        const std::string name = "__" + std::to_string(i);
        item.replace(item.find("<item"), 5, "<" + name);
        item.replace(item.rfind("</item>"), 7, "</" + name + ">");
        text += item;
    }
    return text + "</children></__0></items><levelProperties __type__=\"NSMutableDictionary\" width=\"1066\" height=\"" +
           std::to_string(height) + "\"><backgrounds __type__=\"NSMutableArray\"/></levelProperties></level>\n";
}

// The item of the laid-out level with that id.
pugi::xml_node Item(pugi::xml_document& document, const std::string& id) {
    for (pugi::xml_node item : document.child("level").child("items").first_child().child("children").children())
        if (id == item.child("config").attribute("id").value())
            return item;
    return {};
}

float PixelsAt(const pugi::xml_node& item, const char* point, const char* axis) {
    return item.child(point).attribute(axis).as_float() * 30.0f;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

BucketLayout::Result Make(const std::string& master, const std::string& bucket, const std::string& table = "",
                          const std::optional<std::string>& solution = std::nullopt) {
    const BucketTable corrections = BucketTable::Parse(table, "buckets.txt");
    return BucketLayout::Make(master, "level7iPhone.xml", BucketNamed(bucket), corrections.For(7, bucket), solution);
}

TEST(BucketLayoutTest, AShorterBucketMovesTheLevelDownWithItsSolutionAsFarAsItsBottomAllowsAndTheOthersKeepItsPlaces) {
    const std::string master = Master({Box("floor", 0, 0, 1066, 60), Circle("energy", "EnergyBodyClip", 500, 610, 15),
                                       Circle("hero", "HeroBodyClip", 100, 200, 24)});
    const std::string solution = "# drag the ground\n10:100,605:begin\n20:@hero:end\n30:120.5,100:end:2\n";
    // Down the whole 40 px, and with a touch 30 px above the bottom edge only as far as keeps it 8 px
    // above; an energy 25 px over the top takes it down that far at least.
    const std::string low = "10:100,605:begin\n30:120.5,30:end:2\n";
    const std::string lower = "10:100,605:begin\n30:120.5,20:end:2\n";
    struct Case {
        const char* Bucket;
        const std::string* Solution;
        float Shift;
        const char* Height;
        const char* Touches;
    };
    const Case cases[] = {
        {"", &solution, 0.0f, "640", "# drag the ground\n10:100,605:begin\n20:@hero:end\n30:120.5,100:end:2\n"},
        {"16X9", &solution, -40.0f, "600", "# drag the ground\n10:100,565:begin\n20:@hero:end\n30:120.5,60:end:2\n"},
        {"16X9", &low, -25.0f, "600", "10:100,580:begin\n30:120.5,5:end:2\n"},
        {"16X9", &lower, -25.0f, "600", "10:100,580:begin\n30:120.5,-5:end:2\n"},
        {"4X3", &solution, 0.0f, "750", "# drag the ground\n10:100,605:begin\n20:@hero:end\n30:120.5,100:end:2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Bucket) + " " + *c.Solution);
        const BucketLayout::Result made = Make(master, c.Bucket, "", *c.Solution);
        // A touch taken out at the bottom is an error; the level is still laid out.
        EXPECT_EQ(made.Errors.empty(), c.Solution != &lower) << Joined(made.Errors);
        EXPECT_EQ(made.Shift, c.Shift);
        EXPECT_EQ(made.Solution, c.Touches);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(made.Level.c_str()));
        EXPECT_STREQ(document.child("level").child("levelProperties").attribute("height").value(), c.Height);
        EXPECT_NEAR(PixelsAt(Item(document, "energy"), "position", "y"), 610.0f + c.Shift, 0.01f);
        EXPECT_NEAR(PixelsAt(Item(document, "hero"), "position", "y"), 200.0f + c.Shift, 0.01f);
        // The game reads what the generator writes.
        std::istringstream stream(made.Level);
        const std::shared_ptr<Level> level = LevelXmlReader::Read(stream);
        ASSERT_TRUE(level && level->LevelProperties);
        EXPECT_EQ(level->LevelProperties->GetFloat("Height"), std::stof(c.Height));
    }
    // With nothing to change, the levels folder holds the master as it is.
    const std::string floating = Master({Circle("hero", "HeroBodyClip", 100, 200, 24)});
    EXPECT_EQ(Make(floating, "").Level, floating);
}

TEST(BucketLayoutTest, WhatEndsUpOutsideTheShownAreaIsAnErrorNamingTheFileTheBucketAndTheItem) {
    struct Case {
        const char* Name;
        std::vector<std::string> Items;
        const char* Bucket;
        const char* Solution;
        const char* Says;
    };
    const Case cases[] = {
        {"a spring at the bottom keeps the level from moving under the top",
         {Circle("exit", "EndLevelBodyClip", 500, 610, 20), Circle("spring", "SpringBodyClip", 300, 30, 20)},
         "16X9", "",
         "level7iPhone.xml, bucket 16X9: `spring` (SpringBodyClip) reaches y -20, below the bottom edge (the level "
         "moved -30 px)"},
        {"an energy off the right side", {Circle("energy", "EnergyBodyClip", 1060, 300, 15)}, "",
         "", "level7iPhone.xml, bucket base: `energy` (EnergyBodyClip) reaches x 1075, beyond the level's sides"},
        {"a touch on the bottom edge", {}, "4X3", "5:100,0:begin\n",
         "level7iPhone.xml, bucket 4X3: the solution's touch of line 1 (frame 5) at 100,0 lies outside the window"},
        {"a touch kept under the top pushes an object out at the bottom",
         {Circle("hero", "HeroBodyClip", 100, 30, 24)}, "16X9", "5:100,630:begin\n",
         "level7iPhone.xml, bucket 16X9: `hero` (HeroBodyClip) reaches y -24, below the bottom edge (the level moved "
         "-30 px)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const BucketLayout::Result made =
            Make(Master(c.Items), c.Bucket, "", *c.Solution ? std::optional<std::string>(c.Solution) : std::nullopt);
        EXPECT_NE(Joined(made.Errors).find(c.Says), std::string::npos) << Joined(made.Errors);
    }
}

TEST(BucketLayoutTest, GroundOnTheBottomEdgeGoesOnThroughTheBandAndWhatHangsFromTheTopReachesATallerTop) {
    const std::string master =
        Master({Box("floor", 100, 0, 400, 60), Box("island", 500, 60, 700, 120), Box("roof", 800, 610, 1000, 640),
                Box("ledge", 720, 30, 790, 90), Circle("hero", "HeroBodyClip", 200, 84, 24)});
    for (const char* bucket : {"", "16X9", "4X3"}) {
        SCOPED_TRACE(bucket);
        const BucketLayout::Result made = Make(master, bucket);
        EXPECT_EQ(Joined(made.Errors), "");
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(made.Level.c_str()));
        // Below the floor, as wide as it, the same look behind it, down past the deepest band.
        const pugi::xml_node fill = Item(document, "floorFill");
        ASSERT_TRUE(fill) << made.Level;
        const pugi::xml_node config = fill.child("config");
        EXPECT_STREQ(config.attribute("type").value(), "foreground");
        EXPECT_STREQ(config.attribute("viewType").value(), "McStoneView2");
        EXPECT_STREQ(config.attribute("z").value(), "3");
        const float width = config.child("scale").attribute("x").as_float() * 105.0f;
        const float height = config.child("scale").attribute("y").as_float() * 76.0f;
        const float y = PixelsAt(fill, "position", "y");
        EXPECT_NEAR(PixelsAt(fill, "position", "x"), 250.0f, 0.5f);
        EXPECT_NEAR(width, 300.0f, 0.5f);
        EXPECT_LE(y - height / 2.0f, -BucketLayout::Band);
        EXPECT_GT(y + height / 2.0f, 0.0f);
        EXPECT_LE(y + height / 2.0f, 60.0f);
        EXPECT_FALSE(Item(document, "islandFill")) << "a floating island floats in every bucket";
        // A floor whose foot the master leaves a strip above the edge goes on down all the same, from
        // a little inside it.
        const pugi::xml_node ledge = Item(document, "ledgeFill");
        ASSERT_TRUE(ledge) << "a ledge 30 px over the bottom edge is the floor";
        const float ledgeY = PixelsAt(ledge, "position", "y");
        const float ledgeHeight = ledge.child("config").child("scale").attribute("y").as_float() * 76.0f;
        EXPECT_LE(ledgeY - ledgeHeight / 2.0f, -BucketLayout::Band);
        EXPECT_GT(ledgeY + ledgeHeight / 2.0f, 30.0f + made.Shift);
        EXPECT_LE(ledgeY + ledgeHeight / 2.0f, 90.0f + made.Shift);
        // Only a taller bucket has room above what hangs from the master's top.
        const pugi::xml_node above = Item(document, "roofFillAbove");
        EXPECT_EQ(static_cast<bool>(above), std::string(bucket) == "4X3");
        if (above) {
            const float top = PixelsAt(above, "position", "y") +
                              above.child("config").child("scale").attribute("y").as_float() * 76.0f / 2.0f;
            EXPECT_GE(top, 750.0f);
        }
    }
    // A turned stone's look cannot be stretched into a band.
    const BucketLayout::Result turned = Make(Master({Box("floor", 100, 0, 400, 60, " rotation=\"30\"")}), "4X3");
    EXPECT_NE(Joined(turned.Errors).find("the band beside `floor` (polygon) cannot be filled"), std::string::npos)
        << Joined(turned.Errors);
}

TEST(BucketLayoutTest, TheTablesCorrectionsMoveItemsTouchesAndTheLevelAndACeilingKeepsAMastersTop) {
    const std::string master =
        Master({Box("floor", 0, 0, 1066, 40), Circle("exit", "EndLevelBodyClip", 500, 610, 20),
                Circle("spring", "SpringBodyClip", 300, 60, 20)});
    const std::string solution = "5:300,60:begin\n9:300,60:end\n50:500,610:begin\n";
    const std::string table = "# moves\n7 16X9 move exit 0,-40\n7 16X9 touches 50-60 0,-40\n7 4X3 shift 10\n"
                              "7 4X3 ceiling\n";
    const BucketLayout::Result wide = Make(master, "16X9", table, solution);
    EXPECT_EQ(Joined(wide.Errors), "");
    EXPECT_EQ(wide.Shift, -20.0f) << "down until 20 px of the floor show (the spring would allow 32)";
    EXPECT_EQ(wide.Solution, "5:300,40:begin\n9:300,40:end\n50:500,550:begin\n");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(wide.Level.c_str()));
    EXPECT_NEAR(PixelsAt(Item(document, "exit"), "position", "y"), 550.0f, 0.01f);

    const BucketLayout::Result tall = Make(master, "4X3", table, solution);
    EXPECT_EQ(Joined(tall.Errors), "");
    EXPECT_EQ(tall.Shift, 10.0f);
    ASSERT_TRUE(document.load_string(tall.Level.c_str()));
    // A wall from the master's top (moved with the level) to past the level's top, under stones.
    const pugi::xml_node wall = Item(document, "ceiling");
    ASSERT_TRUE(wall);
    EXPECT_STREQ(wall.child("config").attribute("type").value(), "polygon");
    EXPECT_FALSE(wall.child("config").attribute("viewType"));
    const float bottom = PixelsAt(wall, "position", "y") + wall.child("vertices").first_child().attribute("y").as_float() * 30.0f;
    EXPECT_NEAR(bottom, 650.0f, 0.01f);
    // Its stones are drawn behind a rope (layer 4), whose eye may hang just under the wall.
    const pugi::xml_node stone = Item(document, "ceiling0");
    ASSERT_TRUE(stone);
    EXPECT_LT(stone.child("config").attribute("z").as_int(), 4);

    struct Case {
        const char* Table;
        const char* Bucket;
        const char* Says;
    };
    const Case wrong[] = {
        {"7 16X9 move door 0,-40\n", "16X9", "buckets.txt, line 1: level7iPhone.xml has no item `door`"},
        {"\n7 16X9 ceiling\n", "16X9", "buckets.txt, line 2: level7iPhone.xml reaches the top of bucket 16X9"},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.Table);
        EXPECT_NE(Joined(Make(master, c.Bucket, c.Table, solution).Errors).find(c.Says), std::string::npos)
            << Joined(Make(master, c.Bucket, c.Table, solution).Errors);
    }
    // A level made for a view of its own is the same in every folder; a correction for it is wrong.
    const std::string tallSample = Master({Circle("hero", "HeroBodyClip", 100, 1500, 24)}, 1600);
    EXPECT_EQ(Make(tallSample, "16X9").Level, tallSample);
    EXPECT_NE(Joined(Make(tallSample, "16X9", "7 16X9 shift -10\n").Errors).find("is not a 1066 x 640 level"),
              std::string::npos);
}

// The running level places backgrounds from the level's top down; laid out, they keep their places
// from the bottom edge up, and a sky reaches a taller level's top. The balloon's chapter fits its
// backgrounds to the view itself.
TEST(BucketLayoutTest, BackgroundsKeepTheirPlacesFromTheBottomAndASkyReachesATallerTop) {
    std::string master = Master({Circle("hero", "HeroBodyClip", 100, 200, 24)});
    master.replace(master.find("<backgrounds __type__=\"NSMutableArray\"/>"), 40,
                   "<backgrounds __type__=\"NSMutableArray\"><__0 __type__=\"NSMutableDictionary\" "
                   "type=\"McBackgroundSkyContent\"><position __type__=\"FlashPoint\" x=\"480\" y=\"240\"/>"
                   "</__0><__1 __type__=\"NSMutableDictionary\" type=\"McBackground1Front\"><position "
                   "__type__=\"FlashPoint\" x=\"520\" y=\"270\"/></__1></backgrounds>");
    struct Case {
        const char* Bucket;
        int Chapter;
        float Sky;
        float Hills;
    };
    const Case cases[] = {{"", 0, 240, 270}, {"16X9", 3, 200, 230}, {"4X3", 6, 460, 380}, {"4X3", 5, 240, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Bucket) + " chapter " + std::to_string(c.Chapter));
        const BucketLayout::Result made =
            BucketLayout::Make(master, "level7iPhone.xml", BucketNamed(c.Bucket), {}, std::nullopt, c.Chapter);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(made.Level.c_str()));
        const pugi::xml_node backgrounds = document.child("level").child("levelProperties").child("backgrounds");
        EXPECT_EQ(backgrounds.child("__0").child("position").attribute("y").as_float(), c.Sky);
        EXPECT_EQ(backgrounds.child("__1").child("position").attribute("y").as_float(), c.Hills);
        EXPECT_EQ(backgrounds.child("__1").child("position").attribute("x").as_float(), 520.0f);
    }
}

TEST(BucketTableTest, ABadLineIsAnErrorNamingTheTableAndTheLine) {
    const char* lines[] = {
        "7 16X9 shift\n",           "7 5X4 shift -10\n",        "x 16X9 shift -10\n",
        "7 16X9 shift ten\n",       "7 16X9 move exit 0;-40\n", "7 16X9 touches 60-50 0,1\n",
        "7 16X9 turn exit 90\n",    "7 16X9 ceiling now\n",     "7 16X9 shift -10\n7 16X9 shift -20\n",
    };
    for (const std::string text : lines) {
        SCOPED_TRACE(text);
        try {
            BucketTable::Parse("# corrections\n" + text, "buckets.txt");
            ADD_FAILURE() << "taken";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("buckets.txt, line ", 0), 0u) << error.what();
        }
    }
    const BucketTable table = BucketTable::Parse("7 base move a 1,2 # why\n\n8 4X3 ceiling\n", "buckets.txt");
    ASSERT_EQ(table.All().size(), 2u);
    EXPECT_EQ(table.For(7, "").size(), 1u);
    EXPECT_EQ(table.For(8, "4X3").front().What, Correction::Kind::Ceiling);
}

} // namespace
} // namespace lumbrix::test
