// Bad level data fails the load with an error naming the item and the key, never an abort; the
// half-built level is dropped.

#include "BuilderFixture.h"

namespace lumbrix::test {
namespace {

// Checks that each kind of bad level data makes the load fail with one message naming the
// exception kind, the item and the key, and that nothing of the half-built level stays. Each
// Malformed case pairs a name used as the trace label, a function that builds the bad item table,
// and the exact expected text. The first test puts that item after a good box with a view, loads
// both through ProcessLevel inside Failure, then checks the message, that the level has no builder
// and that no views remain. The second test breaks the level's own structure instead: its size
// properties, its groups and a group's items.
struct Malformed {
    const char* Name;
    std::function<TablePtr()> Item;
    const char* Error; // the whole "<kind>: <message>"
};

// Builds a polygon item at (5, 5) with the given id and any value at all under vertices, so a case
// can put a wrong count, value or type there.
TablePtr Polygon(const char* id, LevelValue vertices) {
    return Table({{"position", Vec(5, 5)},
                  {"vertices", vertices},
                  {"config", Table({{"type", Text("polygon")}, {"id", Text(id)}})}});
}

TEST_F(BuilderTest, MalformedItemsFailTheLoadNamingTheItemAndKey) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Malformed cases[] = {
        {"two points",
         [] {
             // Two points fall below the lower bound of 3.
             return Polygon("wedge", List({Vec(0, 0), Vec(1, 0)}));
         },
         "InvalidDataException: Item `wedge` (polygon): Hashtable key `vertices`: a polygon takes 3 to 8 "
         "points, not 2."},
        {"nine points",
         [] {
             // Nine points on the unit circle at steps of 0.7 rad reach 5.6 rad, under a full
             // turn, so they are distinct and only the count fails.
             auto list = std::make_shared<LevelList>();
             for (int i = 0; i < 9; ++i)
                 list->push_back(tarvel2d::Vector2(std::cos(i * 0.7f), std::sin(i * 0.7f)));
             return Polygon("many", list);
         },
         "InvalidDataException: Item `many` (polygon): Hashtable key `vertices`: a polygon takes 3 to 8 "
         "points, not 9."},
        {"points in a line",
         [] {
             // Three points on the x axis enclose no area.
             return Polygon("flat", List({Vec(0, 0), Vec(1, 0), Vec(2, 0)}));
         },
         "InvalidDataException: Item `flat` (polygon): Hashtable key `vertices`: the points make no convex "
         "polygon "
         "with an area (welded or in a line)."},
        {"welded points",
         [] {
             // The third point lies 0.001 above the second, so the triangle's area is only 0.0005,
             // and the expected error treats the points as welded.
             return Polygon("welded", List({Vec(0, 0), Vec(1, 0), Vec(1, 0.001f)}));
         },
         "InvalidDataException: Item `welded` (polygon): Hashtable key `vertices`: the points make no convex "
         "polygon "
         "with an area (welded or in a line)."},
        {"a vertex that is not a point",
         [] {
             // The text "1,1" is a string, not a point; the key path names it by index as
             // vertices/2.
             return Polygon("odd", List({Vec(0, 0), Vec(1, 0), Text("1,1")}));
         },
         "InvalidCastException: Item `odd` (polygon): Hashtable key `vertices/2` is a String, not a Point."},
        {"a vertex not finite",
         [nan] {
             // NaN is captured by value and shows in the message as point(NaN, 1).
             return Polygon("nan", List({Vec(0, 0), Vec(1, 0), Vec(nan, 1)}));
         },
         "InvalidDataException: Item `nan` (polygon): Hashtable key `vertices/2` is not a finite point: "
         "point(NaN, 1)."},
        {"vertices not a list", [] { return Polygon("notList", Text("0 0 1 0 1 1")); },
         "InvalidCastException: Item `notList` (polygon): Hashtable key `vertices` is a String, not a List."},
        {"no position",
         [] {
             // With no id the message names the item by index: #1, since the good box ahead of it
             // is #0.
             return Table({{"vertices", BoxVertices(1, 1)}, {"config", Table({{"type", Text("polygon")}})}});
         },
         "KeyNotFoundException: Item #1 (polygon): Hashtable key `position` not found - at `position`."},
        {"a position at infinity",
         [inf] {
             return Box(inf, 0, 1, 1, Table({{"id", Text("far")}}));
         },
         "InvalidDataException: Item `far` (polygon): Hashtable key `position` is not a finite point: "
         "point(Infinity, 0)."},
        {"a negative radius",
         [] {
             // A radius must be above zero; the expected error names the circle by its id.
             return Circle(5, 5, -1, Table({{"id", Text("hole")}}));
         },
         "InvalidDataException: Item `hole` (circle): Hashtable key `radius`: a circle's radius is above 0."},
        {"a radius that is no number",
         [] {
             auto item = Circle(5, 5, 1, Table({{"id", Text("word")}}));
             // Set replaces the numeric radius that Circle wrote with a word.
             item->Set("radius", Text("big"));
             return item;
         },
         "FormatException: Item `word` (circle): Hashtable key `radius`: The input string 'big' was not in a "
         "correct format."},
        {"a shape of an unknown type",
         [] {
             // A body item whose only shape has the type square, for which no processor exists;
             // the failed lookup of square is reported under the body's own id.
             return Table({{"position", Vec(5, 5)},
                           {"shapes", List({Table({{"vertices", BoxVertices(1, 1)},
                                                   {"config", Table({{"type", Text("square")}})}})})},
                           {"config", Table({{"type", Text("body")}, {"id", Text("squared")}})}});
         },
         "KeyNotFoundException: Item `squared` (body): Hashtable key `square` not found - at `square`."},
        {"a negative friction",
         [] {
             return Box(5, 5, 1, 1, Table({{"id", Text("slick")}, {"friction", Text("-0.5")}}));
         },
         "InvalidDataException: Item `slick` (polygon): Hashtable key `friction`: a friction is 0 or more."},
        {"a negative damping",
         [] {
             return Box(5, 5, 1, 1, Table({{"id", Text("damp")}, {"angularDamping", Text("-1")}}));
         },
         "InvalidDataException: Item `damp` (polygon): Hashtable key `angularDamping`: a damping is 0 or "
         "more."},
        {"a sensor that is no boolean",
         [] {
             return Box(5, 5, 1, 1, Table({{"id", Text("maybe")}, {"sensor", Text("yes")}}));
         },
         "FormatException: Item `maybe` (polygon): Hashtable key `sensor`: String 'yes' was not recognized "
         "as a valid "
         "Boolean."},
        {"collision bits beyond 64 bits",
         [] {
             // Twenty nines exceed the Int64 maximum of 9223372036854775807, so parsing overflows,
             // while values within 64 bits are cut to their low 16 bits instead.
             return Box(5, 5, 1, 1,
                        Table({{"id", Text("wide")}, {"maskBits", Text("99999999999999999999")}}));
         },
         "OverflowException: Item `wide` (polygon): Hashtable key `maskBits`: Value was either too large or "
         "too small "
         "for an Int64."},
        {"a group beyond 16 bits",
         [] {
             // 40000 exceeds the Int16 maximum of 32767.
             return Box(5, 5, 1, 1, Table({{"id", Text("group")}, {"filterGroup", Text("40000")}}));
         },
         "OverflowException: Item `group` (polygon): Hashtable key `filterGroup`: Value was either too large "
         "or too "
         "small for an Int16."},
        {"a flip that is no boolean",
         [] {
             // With a view and a scale given, the wrong flipX is the only fault left.
             return Box(5, 5, 1, 1,
                        Table({{"id", Text("flip")},
                               {"viewType", Text("McEggView0")},
                               {"scale", Vec(1, 1)},
                               {"flipX", Text("maybe")}}));
         },
         "FormatException: Item `flip` (polygon): Hashtable key `flipX`: String 'maybe' was not recognized "
         "as a valid "
         "Boolean."},
        {"a scale that is not a point",
         [] {
             return Box(
                 5, 5, 1, 1,
                 Table({{"id", Text("scale")}, {"viewType", Text("McEggView0")}, {"scale", Text("2")}}));
         },
         "InvalidCastException: Item `scale` (polygon): Hashtable key `scale` is a String, not a Point."},
        {"a view without a scale",
         [] {
             // A view type without a scale fails on the missing scale.
             return Box(5, 5, 1, 1, Table({{"id", Text("unscaled")}, {"viewType", Text("McEggView0")}}));
         },
         "KeyNotFoundException: Item `unscaled` (polygon): Hashtable key `scale` not found - at `scale`."},
        {"an upper angle without a lower one",
         [] {
             // An upper angle alone makes the lower angle required.
             return Item(2, 2,
                         Table({{"type", Text("editorRevoluteJoint")},
                                {"id", Text("half")},
                                {"upperAngle", Text("10")}}));
         },
         "KeyNotFoundException: Item `half` (editorRevoluteJoint): Hashtable key `lowerAngle` not found - at "
         "`lowerAngle`."},
        {"limits the wrong way round",
         [] {
             // The lower angle 10 lies above the upper angle -10.
             return Item(2, 2,
                         Table({{"type", Text("editorRevoluteJoint")},
                                {"id", Text("crossed")},
                                {"lowerAngle", Text("10")},
                                {"upperAngle", Text("-10")}}));
         },
         "InvalidDataException: Item `crossed` (editorRevoluteJoint): Hashtable key `lowerAngle`: the lower "
         "angle is "
         "above the upper angle."},
        {"an item without config",
         [] {
             // Without a config there is no type, so the kind shows as ? and the index #1 names
             // the item.
             return Table({{"position", Vec(1, 1)}});
         },
         "KeyNotFoundException: Item #1 (?): Hashtable key `config/type` not found - at `config`."},
        {"a hint's placeholder as a body",
         [] {
             // An empty createClip leaves a placeholder, which cannot serve as the hint's body.
             return Item(5, 5,
                         Table({{"type", Text("hint")}, {"id", Text("bare")}, {"createClip", Text("")}}));
         },
         "InvalidCastException: Item `bare` (hint): Unable to cast the placeholder to a body."},
        {"a hint class with a view that is not a sprite",
         [] {
             // The hint class asks for a sprite view, and the McPuddle view is not one.
             return Item(5, 5,
                         Table({{"type", Text("hint")},
                                {"id", Text("generated")},
                                {"clipType", Text("FadeHint")},
                                {"viewType", Text("McPuddle")},
                                {"scale", Vec(1, 1)}}));
         },
         "InvalidCastException: Item `generated` (hint): Unable to cast the view to a Sprite."},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case loads into a fresh level, so one failure cannot leak into the next.
        LumbrixGame& level = NewLevel();
        // The item comes after a good one with a view, which the failed build must not leave behind
        // (and which the joints above pin).
        const std::string failure = Failure([&] {
            level.ProcessLevel(MakeLevel(
                {Box(2, 2, 1, 1,
                     Table({{"dynamic", Text("")}, {"viewType", Text("McEggView0")}, {"scale", Vec(1, 1)}})),
                 c.Item()}));
        });
        EXPECT_EQ(failure, c.Error);
        // A failed load leaves no builder and no views, so the good box's view is gone too.
        EXPECT_EQ(level.Builder(), nullptr);
        EXPECT_TRUE(Views(level).empty());
    }
}

TEST_F(BuilderTest, MalformedLevelsFailNamingWhatIsMissing) {
    // Each case starts from an empty level and breaks one part of it.
    auto noSize = MakeLevel({});
    // Only Width is given, so the expected error names the missing Height.
    noSize->LevelProperties = Table({{"Width", Text("1280")}});
    auto noChildren = MakeLevel({});
    // The one group is an empty table with no children list.
    noChildren->Items = std::make_shared<LevelList>(LevelList{Table()});
    auto groupNotTable = MakeLevel({});
    groupNotTable->Items = std::make_shared<LevelList>(LevelList{Text("group")});
    auto itemNotTable = MakeLevel({});
    // A group whose only child is a string, reported as Item #0 because it is the group's first
    // item.
    itemNotTable->Items = std::make_shared<LevelList>(LevelList{Table({{"children", List({Text("x")})}})});
    const std::pair<std::shared_ptr<Level>, const char*> cases[] = {
        {noSize, "KeyNotFoundException: Hashtable key `Height` not found - at `Height`."},
        {noChildren, "KeyNotFoundException: Group 0: Hashtable key `children` not found - at `children`."},
        {groupNotTable, "InvalidCastException: Group 0 is a String, not a Hashtable."},
        {itemNotTable, "InvalidCastException: Item #0 is a String, not a Hashtable."},
    };
    for (const auto& [level, error] : cases) {
        // Named again: a lambda cannot capture a structured binding in every compiler yet.
        const std::shared_ptr<Level>& built = level;
        EXPECT_EQ(Failure([&] { NewLevel().ProcessLevel(built); }), error);
    }
}

} // namespace
} // namespace lumbrix::test
