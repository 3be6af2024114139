// The level pack: each table file present so far is in the three folders at its bucket's height with
// its solution, builds without a missing clip, and its solution completes it with a star within 180 s
// of level time at 1/60 and at 1/30 s a frame on the 5:3 screen, every touch inside the window
// (replayed by levelrun's code in this process; the doc's writer starts the probe itself, four at a
// time). The buckets' replays are the pack checks'.

#include "tests/level/pack/LevelsDoc.h"

#include "engine/Tarvel2DGame.h"

#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <regex>
#include <set>

namespace lumbrix::test::pack {
namespace {

// The level's height as its file gives it ("" when it gives none).
std::string HeightOf(const std::string& text) {
    // Takes the first height attribute inside the opening levelProperties tag; the lazy [^>]*?
    // keeps the search within that one tag, so a height on some later element is never read. The
    // value is returned as written, so "640" and "640.0" compare as different strings.
    static const std::regex height(R"re(<levelProperties [^>]*?height="([^"]*)")re");
    std::smatch match;
    // match[1] holds the attribute's text. A file with no such attribute gives "", which never
    // equals a bucket's height in the checks below, so it fails them.
    return std::regex_search(text, match, height) ? match[1].str() : "";
}

// Checks two things: every file the table names has its source and solution in tools/levels, and
// nothing else numbered below 1000 sits there. Numbers from 1000 up are other samples and are left
// alone.
TEST(PackFiles, EveryTableLevelIsThereWithItsSolutionAndNothingElseBelowAThousand) {
    const std::vector<int> files = PackFiles();
    // 131 is every non-negative file of LevelTable::Files() plus the one final level that
    // PackFiles appends. ASSERT stops the test at once when the table's size changes, before any
    // file is looked at.
    ASSERT_EQ(files.size(), 131u);
    // A set of the pack's numbers, so the directory scan below can look each name up quickly.
    const std::set<int> pack(files.begin(), files.end());
    int present = 0;
    std::string missing;
    // A missing source is noted and skipped. Its solution is not looked for, so one missing level
    // gives a single entry in the final message, not two failures.
    for (int file : files) {
        if (!fs::exists(PackSource(file))) {
            missing += " " + std::to_string(file);
            continue;
        }
        ++present;
        // A source with no solution fails here, but it still counts as present.
        EXPECT_TRUE(fs::exists(PackSolution(file))) << "level " << file << " has no solution";
    }
    // Nothing else below 1000 ships, and no solution is left without its level.
    const std::regex name(R"(level(\d+)(iPhone\.xml|\.touches))");
    // PackSource(0)'s parent is tools/levels, the folder every source and solution sits in.
    // Entries come in no set order, which matters only for the order of failures.
    for (const auto& entry : fs::directory_iterator(PackSource(0).parent_path())) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        // regex_match must cover the whole file name. Names such as level5.txt or a level XML with
        // another suffix match neither pattern and are passed over.
        if (!std::regex_match(file, match, name))
            continue;
        const int number = std::stoi(match[1]);
        // Numbers of 1000 and up are other samples and are outside this check.
        if (number >= 1000)
            continue;
        // Both a source and a solution must carry a number that the table or the final level uses.
        EXPECT_TRUE(pack.contains(number)) << file << " is no level of the table";
        // match[2] is the suffix group. Only a .touches file is checked for its level; a stray
        // source is already caught by the table lookup above.
        if (match[2] == ".touches") {
            EXPECT_TRUE(fs::exists(PackSource(number))) << file << " has no level";
        }
    }
    // missing starts with a space before each number, so the message reads like "still missing: 12
    // 40". present equals the table's size only when no source is missing.
    EXPECT_EQ(present, static_cast<int>(files.size())) << "levels of the table still missing:" << missing;
}

// One case for all levels: each case is a process of its own, whose start under the sanitizers costs
// more than reading the files. (What lies where in each bucket, and the replays there, are the pack
// checks'.)
TEST(PackFiles, EachIsInTheThreeFoldersAtItsBucketsHeightWithItsSolution) {
    // Only sources that already exist are checked, so a level not yet written adds no failures
    // here; the test above reports it instead.
    for (const int file : PresentPackFiles()) {
        SCOPED_TRACE("level " + std::to_string(file));
        for (const std::string& bucket : PackBuckets()) {
            // Gives the base, 16X9 or 4X3 name so a failure names its bucket. The empty bucket
            // string shows as "base".
            SCOPED_TRACE(BucketName(bucket));
            const fs::path built = PackBuilt(file, bucket);
            // Without the built file there is no height to read. The failure is recorded, and the
            // solution check for that bucket is skipped.
            if (!fs::exists(built)) {
                ADD_FAILURE() << built << " is missing";
                continue;
            }
            // BucketHeight gives 640, 600 or 750. Its float is cast to int and printed, so the
            // file must say exactly "640", "600" or "750".
            EXPECT_EQ(HeightOf(ReadAll(built)), std::to_string(static_cast<int>(BucketHeight(bucket))));
            // The built solution sits under Solutions/<bucket>/ in the build folder, beside the
            // bucket's level folder.
            EXPECT_TRUE(fs::exists(PackBuiltSolution(file, bucket))) << PackBuiltSolution(file, bucket);
        }
    }
}

// Each present pack file is one case, named by the instantiation below.
class PackLevel : public testing::TestWithParam<int> {};

// Replays in this process, one frame time after the other. ReplayPackHere owns the game's
// singletons while it runs, so the two replays never overlap.
TEST_P(PackLevel, ItsSolutionCompletesItWithAStarWithinThreeMinutesAtBothFrameTimesAsTheDocSays) {
    const int file = GetParam();
    // The final level ends at its outro, not a finish view, so it is held to another Done text and
    // to no star count.
    const bool ending = file == LevelTable::FinalLevelFile;
    // 1/60 runs first, so the doc row is checked against the same frame time the doc is written
    // at. If that run's ASSERT fails, the 1/30 run never happens.
    for (const bool atSixty : {true, false}) {
        // The 180 s budget becomes lround(180 / frameTime) frames: 10800 at 1/60 and 5400 at 1/30.
        const float frameTime = atSixty ? 1.0f / 60.0f : 1.0f / 30.0f;
        SCOPED_TRACE(frameTime);
        // The final level saves the rose over the progress of a player who has every star it needs.
        const PackReplay replay =
            ReplayPackHere(file, frameTime, ending ? std::optional<int>(240) : std::nullopt);
        // Code is 0 only when the replay reports a Done. It is 3 when the replay stays unfinished
        // and 1 when loading or running throws. The ASSERT ends the case there, with the traces
        // and the level error as its message.
        ASSERT_EQ(replay.Code, 0) << replay.Err;
        // Err gathers the "trace: " lines of the diagnostic sink and any level error. A "Cannot
        // find" among them fails the case even when the level was finished.
        EXPECT_EQ(replay.Err.find("Cannot find"), std::string::npos) << replay.Err;
        // The first 4000 characters of levelrun's output are shown, enough to see where the replay
        // went without flooding the log.
        EXPECT_EQ(replay.TouchesOutside, 0) << replay.Out.substr(0, 4000);
        // The streamed message is only evaluated when the expectation fails, that is when Outside
        // has entries, so front() is always called on a list that is not empty.
        EXPECT_TRUE(replay.Outside.empty()) << replay.Outside.front();
        if (ending) {
            // The final level is done when its outro saves the rose.
            EXPECT_EQ(replay.Done, "outro rose saved") << replay.Out.substr(0, 4000);
        } else {
            EXPECT_EQ(replay.Done, "finish") << replay.Out.substr(0, 4000);
            // Any other level must reach its finish view with at least one star.
            EXPECT_GE(replay.Stars, 1);
        }
        // Time is the level time rounded to two decimals, the way the probe prints it. Just under
        // the frame budget it can round up to exactly 180.00, which still passes.
        EXPECT_LE(replay.Time, 180.0);
        if (atSixty) {
            // DocRow prints the replay's time to one decimal, together with its stars and the
            // source's idea, mechanics and counts. It must equal the doc's row byte for byte. At
            // 1/30 the time differs, so this is only checked at 1/60, the frame time the doc is
            // written at.
            EXPECT_EQ(DocRowInFile(file), DocRow(file, replay))
                << "docs/LEVELS.md is not current: scripts/levels-doc.sh writes it anew";
        }
    }
}

// The parameter list is read once, when the tests register, so it holds the sources present when
// the binary starts. A level added later needs the binary run again.
INSTANTIATE_TEST_SUITE_P(Pack, PackLevel, testing::ValuesIn(PresentPackFiles()),
                         [](const testing::TestParamInfo<int>& info) {
                             // The case name is "level" followed by the file number, as in
                             // Pack/PackLevel.ItsSolution.../level23, so a case can be picked out
                             // by its file.
                             return "level" + std::to_string(info.param);
                         });
// With no source present the suite has no instances, and this macro keeps GoogleTest from failing
// it for that reason.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PackLevel);

// The doc's fixed text, ending with the pack table's header and divider. Write appends one row per
// present file straight after it, so the text must end with a newline after the divider.
constexpr const char* LevelsDocHeader = R"(# The levels

Made by `scripts/levels-doc.sh` from the pack's sources (tools/levels/level<N>iPhone.xml), their
solutions (tools/levels/level<N>.touches) and the replays of the solutions by `build/levelrun` on the
5:3 screen at 1/60 s a frame; `ctest -L level-pack` fails when a row is not current. Place is
chapter-slot in the level table; interactive objects are the items the player touches (ropes,
plasticine, springs, trampolines, suckers, drags, rotators, balloons); touches are the fingers the
solution puts down; time is the level time at the finish (169: at its outro); stars are the energies
collected. The idea is what the level teaches or tests, from the `<!-- idea: ... -->` comment of its
source.

## How to add a pack level

1. Write `tools/levels/level<N>iPhone.xml` for a number N of the level table (see
   `LevelTable::Files`; 169 is the final level; numbers from 1000 are other samples). Items and
   properties as in the other sources, laid out for the 5:3 screen (1066 x 640 pixels); the build
   lays it out for the other window shapes (below). A hint finds what it teaches among the items
   before it in the file, so list hints after their objects. A static body does not turn: slopes are
   plasticine or turned vertices, and hanging spikes take "rotationOffset" to be drawn turned.
2. Write its solution `tools/levels/level<N>.touches` beside it: one levelrun `--touch` value a line
   (`F:X,Y:begin|move|end[:finger]` in level pixels, y up, or `F:@id:phase`), frames of 1/60 s from
   the first frame in which the level takes touches; `#` comments and blank lines are skipped. Keep
   slack: wait for things to settle, hold fingers a few frames, aim at the middle of targets, and
   keep every touch inside the screen (0 < y <= 640).
3. Build (`cmake --build <build> --target levelrun levels`) and check it in one command:
   `<build>/levelrun --bucket base --until-done --frames 10800 --touches tools/levels/level<N>.touches
   <build>/Assets/Content/Levels/level<N>iPhone.xml | grep '^replay'` prints
   `replay finish frame=... time=... stars=...` (add `--frame-time 0.0333333` for 1/30 s, and
   `--tree`/`--watch @id` to see why not). The same lines after a line `coords level` in an
   `--input-script` replay it in `build/lumbrix --level <N>` on a 5:3 display (for example a
   private `Xvfb :N -screen 0 1066x640x24`); on a display of another shape take the bucket's
   solution (below).
4. Run `scripts/levels-doc.sh <build>` to write the row below, then `ctest --test-dir <build> -L
   level-pack` and `scripts/pack-checks.sh -R level<N>` (and `-R 'SlipsCheck.*chapter<C>'` for
   the slips check of its chapter C).

## The window shapes

The game reads a level from the folder of the display's aspect-ratio bucket: `Levels/` itself for
5:3 displays (ratios from 1.45 to 1.70), `Levels/16X9/` for wider ones (1280 x 720, 1920 x 1080) and
`Levels/4X3/` for narrower ones (1024 x 768, 1280 x 1024). The display's shape decides, not the
window's: the game draws on a canvas of the display's shape, chosen at start, and letterboxes it
into the window, so a 1024 x 768 window on a 16:9 display shows the 16:9 layout between black bars
(docs/RUNNING.md). The camera fills the screen's width with the level and puts the level's top on
the screen's top, so a level shows whole with its floor on the screen's bottom when it is as high
as the screen at the level's width: 640 pixels at 5:3, 600 at 16:9, 750 at the 4:3 bucket's ratio
(1.42; a 4:3 display shows 50 pixels more below the level's bottom edge, a 5:4 one about 100).

The sources stay the only levels written by hand. At build time `lumbrix_levelbuckets`
(tools/levelbuckets) writes each one into the three folders, and its solution into
`Solutions/`, `Solutions/16X9/` and `Solutions/4X3/` of the build folder, by these rules:

- The level takes the bucket's height; its items keep their places from the bottom edge up. In the
  16:9 folder, 40 pixels lower, it moves down by those 40 pixels, so its top (the ceiling of the
  level) stays where the 5:3 screen had it, unless that takes one of its objects (with the knobs at
  the ends of ropes and bands, a balloon's hanging tail and the texts of hints) or its solution's
  touches closer than 8 pixels to the bottom edge, or leaves less than 20 pixels of a floor in view;
  then it moves down less, but at least as far as brings them all under the top. Its solution moves
  with it.
- Ground and fixed objects that stand on the level's bottom edge go on through the band a window of
  the bucket may show below the level (110 pixels): a copy of their look, or a stone, is drawn
  behind them. In the 4:3 folder what hangs from the top of the 5:3 screen (within 40 pixels of it)
  is carried up to the level's top the same way. Ground whose foot lies within 40 pixels of the
  bottom edge is the level's floor and goes on down the same way; ground that floats higher in the
  source floats in every folder.
- The backgrounds keep their places from the bottom edge up, and in the 4:3 folder a sky is raised
  by the 110 pixels above the 5:3 screen's top.
- A level of another size (a sample made for a view of its own) is copied as it is.
- Every object, energy, exit, hint and solution touch must lie inside the shown area (the level's
  width by the bucket's height, touches 0 < y <= height). What does not fails the build with a line
  naming the source, the bucket and the item, such as

  ```
  levelbuckets: tools/levels/level116iPhone.xml, bucket 16X9: `spikes` (SimpleSpikesBodyClip) reaches y -16, below the bottom edge (the level moved -36 px)
  ```

What a level needs beyond these rules is a correction in `tools/levels/buckets.txt`, one a line
with the reason above it:

- `<level> <bucket> shift <dy>`: the whole level moved up by dy pixels (down when negative) in
  place of the rule, for example to keep the top where the 5:3 screen had it;
- `<level> <bucket> move <id> <dx>,<dy>`: one item moved, for example a rope's eye or hanging spikes
  brought down under a lower top;
- `<level> <bucket> touches <first>-<last> <dx>,<dy>`: the solution's touches at points in those
  frames moved (with a moved rope, the drag of its end and the tap on its eye). A finger the
  solution puts down on an item a `move` moves (within 32 pixels of a rope's or band's end or a
  balloon's tail end, else on its body) must move with it, or the build fails naming the touch's
  line and the item;
- `<level> <bucket> ceiling`: in the 4:3 folder, a rock ceiling at the 5:3 screen's top over the
  whole width, for a level whose solution bounces something off that top; its stones are drawn
  behind the ropes, so an eye that hangs just under it shows.

The bucket is `16X9`, `4X3` or `base`. Build, read the failing lines, then prefer moving the one
item over shifting the level, and keep the play the same: the window's top is the level's ceiling,
so a 16:9 level that cannot move down the whole 40 pixels has a lower ceiling, and a 4:3 one has
none where the 5:3 screen's top was. `<build>/Solutions/layouts.txt` lists each level's shift and fills per bucket.
`<build>/levelrun --bucket 16X9 --until-done --frames 10800 --touches
<build>/Solutions/16X9/level<N>.touches <build>/Assets/Content/Levels/16X9/level<N>iPhone.xml`
replays a bucket's layout in a window of its shape and prints a line for anything outside the shown
area or the window.

## Item fields

An item is a table in a `children` list of `<items>`: its own fields (`position`, `shapes`, `start`,
...) and a table `config` with its kind and settings as attributes, such as this sucker of
tools/levels/level134iPhone.xml:

```
<config __type__="NSMutableDictionary" type="body" id="u1" clipType="SuckerBodyClip" Width="300"/>
```

Places and lengths are physics units (30 pixels) unless a row says pixels, angles degrees; a flag
is the text `true` or `false`, and a key marked "present" counts whatever its value. Keys the game
does not know are passed over without a word; an item whose `type` no part builds is passed over
too, and the debug log names it (``Item Not Processed `<type>` ``), as it does a `clipType` that no
object has (`type not found <clipType>`). The pictures in the `backgrounds` list of
`<levelProperties>` carry the keys whose rows name backgrounds.

| key | value | read by | what it does |
|---|---|---|---|
| `config` | table | every item | its kind and settings: the rows below but the item's own fields |
| `type` | text | every item (required); backgrounds | the part that builds it: `circle`, `polygon`, `body`, `editorRevoluteJoint`, `plasticine`, the ropes (`snot`, `backSnot`, `strongSnot`, `bridgeSnot`, `variableSnot`), `trampoline`, `liana`, `foreground`, `hint`, `lightPoint`; a background's clip, and in its `config` its behaviour (`MoveBackground`, `SunBackground`, `RotatableBackground`, ...) |
| `id` | text | every item | its name in errors, logs and `@id` touches; the builder keeps bodies, joints and objects by it |
| `position` | point | shapes, bodies, joints, `lightPoint`, views; backgrounds | where it stands (a body's circle: offset from the body); a joint pins the bodies there; a background's place in pixels |
| `radius` | number | circles | above 0 |
| `vertices` | list of points | polygons | 3 to 8 corners about `position`, convex |
| `shapes` | list of items | `body` | its circles and polygons, each with its own `position`, `config` (`type`, shape keys) and `fixtureConfig` |
| `fixtureConfig` | table | a body's shapes | tags on the shape: `sticky` (present: a spring's mouth), `base` (present: its cup), `id` `touch` (a rotatable spring's tap area, made a sensor) |
| `points` | list of points | `plasticine`, `liana` | the ground's outline (2 or more); the liana's curve |
| `start`, `end` | points | ropes, `trampoline` | the rope's two ends; the start holds on to what lies there (the ground when nothing) |
| `clipType` | text | every item with an object | the object made, a class such as `SuckerBodyClip`; `iPhoneClipType` wins over it |
| `viewType` | text | every item with a view | the clip drawn (`null`: none); `iPhoneViewType` wins over it; chapter index 5 takes the clip's `_7` look where there is one; spikes and cacti need it |
| `blackViewType` | text | every item with a view | the clip drawn instead in chapter index 1 |
| `createClip` | present | items with no view or `clipType` | makes a plain object all the same |
| `skipClip` | present | every item with a view | the view only, no object (a `foreground` without `clipType` gets it) |
| `scale` | point | every item with a view; back ropes, fur; backgrounds | the view's scale (required with a view); a back rope's size |
| `flipX`, `flipY` | flag | every item with a view | mirror the view |
| `z` | integer | every item with a view; hints; backgrounds | the view's layer (default 0, a `foreground` 12); a hint without it goes over the weather; a background's layer in chapter index 1 (default -10) |
| `rotation` | number | every item with a view; draggables, trampolines; backgrounds | the view's turn (bodies start at 0); a rail's direction and a trampoline's aim (required); a background's turn (required) |
| `rotationOffset` | number | every object with a body | its view is drawn turned by it from the body, for good (hanging spikes) |
| `dynamic` | present | circles, polygons, bodies | the body moves; without it the body is fixed |
| `bullet` | present | circles, polygons, bodies | continuous collision for a fast body |
| `angularDamping` | number | circles, polygons, bodies | 0 or more: slows its turning |
| `fixedRotation` | flag | circles, polygons, bodies | the body never turns |
| `density` | number | shapes | checked, not used: every shape has density 0.3 |
| `friction` | number | shapes | 0 or more, default 1 |
| `restitution` | number | shapes | bounce, default 0 |
| `sensor` | flag | shapes | feels contacts without colliding (energies, exits, teleports) |
| `categoryBits`, `maskBits` | whole number | shapes | the collision filter, low 16 bits (default 1 and 65535) |
| `filterGroup` | integer | shapes | collision group: shapes of one negative group never collide, of one positive group always do |
| `motorSpeed` | number | `editorRevoluteJoint` | runs the joint's motor at this many radians a second |
| `maxMotorTorque` | number | `editorRevoluteJoint` | the motor's strength, default 30 times the bodies' inertia |
| `lowerAngle`, `upperAngle` | number | `editorRevoluteJoint` | limits the turn; `upperAngle` sets the limit and then both are required |
| `rotationLocked` | present | `editorRevoluteJoint` | both limits 0: the bodies are pinned without turning |
| `Width` | number | suckers, rotatable springs, lianas | a sucker's reach (half of it, pixels) and a rotatable spring's aim (both required); a liana's line in pixels (default 4); `width` reads the same |
| `scaleX` | number | draggables | the rail, 3.4 units each way times it (required) |
| `movable` | flag | ropes | the start can be carried |
| `dynamicDrag` | flag | ropes | dragging the end lets go of the start even when it holds something fixed |
| `variableSize` | number | `variableSnot` | pixels of rope beyond the distance between its ends (required) |
| `hasDust` | flag | objects on plasticine | dust rises where it rolls over ground (the hero and balloon set it) |
| `noShadow` | present | every object | the hero casts no shadow on it (springs and suckers set it) |
| `disableFlyes` | flag | `plasticine` | no flies over its grass |
| `auto` | flag | spring suckers | it starts stuck, and a restart after the player touched it sticks it again |
| `limitSpeed` | flag | teleports | caps the speed out at 700 pixels a second |
| `color` | text, number | teleports, hint texts, backgrounds | pairs teleports: the two of one colour are twins (required); a hint text's colour, the number 0xRRGGBB written in decimal; a background's tint, `#RRGGBB` |
| `angleOffset` | number | leaves | swings this far either side (default 0) |
| `rotationSpeed` | number | leaves | the swing's pace, `rotationSpeed` / 30 radians a second (required) |
| `minimumAlpha`, `maximumAlpha`, `alphaStep` | number | `AlphaForeground` | its opacity swings between the two, `alphaStep` radians a second (all required) |
| `textData` | table | hints | the text (required); `textData0`, `textData1`, ... add more, up to the first missing number |
| `text` | text | hint texts | the key of the string shown |
| `fontSize` | integer | hint texts | the text's size, drawn at half |
| `textAlign` | text | hint texts | `left`, `center` or `right` in its box |
| `textPosition`, `textSize` | point | hint texts | the box's middle on the hint and its size, in pixels |
| `initialScale` | number | backgrounds | `scale` is divided by it (default 1) |
| `speed` | number | turning backgrounds | a `RotatableBackground` turns at half of it, degrees a thirtieth of a second; a `RadiusRotatableBackground` needs it but does not use it |
| `moveOffset` | text `x,y` | moving, turning and sun backgrounds | pixels it moves from its place, over the intro or at once |
| `foreground` | present | backgrounds | drawn in front of the level |

## The pack checks

`ctest -L level-packchecks` (tests/level/packchecks; replayed on an optimised build, as under the
sanitizers the replays take hours) holds every level, in each bucket (the cases named `Pack/...` for
the 5:3 folder, `16X9/...` and `4X3/...`), to these checks: it fits its bucket (its height, nothing
in play outside the shown area) and its solution finishes there with the stars it earns on the 5:3
screen, every touch inside the window; with no input it stays unfinished for 60 s of level time;
with any one gesture of its solution (a finger from its begin to its end) left out it does not finish
with all its stars, and in a solution of up to six gestures, with any two of the gestures on the
kinds of object its idea line names left out it does not finish at all (unless one of the two alone
left out already finishes, with fewer stars); its solution still finishes with a player's slips (each
gesture alone 12 frames early or late, kept a frame clear of its neighbours; every touch 15 pixels
right, left, up or down; every touch 3 frames early or late; 1/45 s a frame); no object dims a HUD
button (the covered-button guard) at the level's start or for more than 1.5 s on end while its
solution plays; each level's idea line names at least one kind of object a touch takes
(tests/level/packchecks/IdeaKinds.h: rope, plasticine, trampoline or band, spring, sucker or spring
sucker, balloon, rail or platform, knob, rotator or wheel), and with every gesture of its solution
whose touch an object of those kinds takes left out it does not finish (cases `.../IdeaCheck...`);
chapter by chapter (cases `.../SlipsCheck.../chapter<C>`, C the chapter index 0-6) each level's
solution played by a player who slips (`levelrun --slips player`: each gesture moved by -20..+20
frames and all its points by one offset of up to 25 pixels, 40 fixed seeds) finishes with a star in
at least 34 of the 40 replays, and the chapter's median level in at least 38; no object the idea
needs (of the kinds its idea line names, or the spikes, flower, teleport, block or cactus it names,
the hero and the exit) lies more than a quarter under a HUD button as the level starts (cases
`.../UnderButtonCheck.../chapter<C>`); nothing a finger works (a rope's eye and end, a band's parts,
a spring, a sucker and its end, a knob, a wheel, the balloon and its tail) lies more than a quarter
under scenery drawn over it as the level starts, by the pictures' pixels at least half opaque in the
base atlas (`.../UnderPictureCheck.../chapter<C>`); in the window of the bucket's shapes that shows
the most below the level (1460 x 1000, 1740 x 1000, 1280 x 1024), every ground whose foot lies within
40 pixels of the bottom edge reaches the picture's bottom or stands on something drawn, ground or a
picture other than the backgrounds, in at least half of the columns under its foot
(`.../FloorCheck.../chapter<C>`); no single pull of a plasticine ground finishes it, with any stars:
a search pulls each ground up at a place every 40 pixels of its top (and at every segment within
100 pixels of the hero, there both 80 and 20 pixels up), alone and followed by a tap on each rope's
eye or spring once it holds something, each replay until the finish, a fail, the hero lying still a
second after the last touch, or 20 s (`.../ShortcutCheck.../chapter<C>`; a level whose solution is
only pulls and such taps is the pull's own: with one pull the search must finish it, with none or
more it is passed over); no play of the table of short cuts once found in the pack
(tests/level/packchecks/KnownShortcutsTest.cpp: plays written as solutions are and laid out for the
bucket as the level's solution is; a ground pull in each of 171, 170, 116, 153 and 132, and 116's
rope joined to the hero on its shelf, its eye tapped at one of a few times or not at all) finishes
its level, with any stars, within 30 s (`.../KnownShortcutCheck.../<bucket>`, a case a bucket);
and no two levels as built for the bucket are near-copies by
`build/levelsim`'s likeness of their items (above 0.7: kinds and places as they are, mirrored,
shifted, or a half of one over the other; hints, backgrounds and scenery, a foreground without an
object such as the layouts' fills, are left out). A replay ends at the level's first fail, as the
level then starts anew and the rest of the touches play a level they were not meant for. Once for
all buckets: no solution puts two fingers down at once; every hint has the object it watches within
reach (so it hides when that object is used) in each of the three folders; every hint, played in a
16:9 (1024 x 576), a 4:3 (1024 x 768) and a 21:9 (2048 x 864) window and looked at as it first shows
(at full strength within 20 s without a touch, else while the solution plays), lies inside the drawn
picture (between the pillars of a window wider than 16:9) with its picture, texts and plates, and
covers no more than a quarter of any object the player works or aims for (what takes touches, a
ground as a whole, the exit, an energy, a teleport) (`Pack/HintPlaceCheck...`), and a hint that stays
until the player does what it teaches no longer shows as the solution finishes in any of the three
windows (`Pack/HintDoneCheck...`); every body drawn by
one frame (a block, a stone, a rail's platform and grip, a knob, a cactus) shows its whole body and
no more: the frame's opaque rectangle (alpha at least 128 in the base atlas) on the body's bounds
(its solid shapes) within 2 level pixels (`Pack/ArtFillCheck.../chapter<C>`); on the first level
of each chapter the hero's contact shadow, once it shows, lies under the hero, its middle below 80 %
of the hero's picture's height (`HeroShadowCheck...`). The chapters are held
to their curve (below). A changed or slipped solution is given its solution's time plus 15 s. A
level (or chapter) that fails a check is listed in that check's table with the reason, as a debt to
pay off; a listed one that passes fails its entry, so the tables only shrink.

## The pack

| place | file | idea | mechanics | interactive objects | solution touches | solution time (s) | stars |
|---|---|---|---|---|---|---|---|
)";

// Writes docs/LEVELS.md from the replays (scripts/levels-doc.sh runs it).
TEST(LevelsDoc, DISABLED_Write) {
    // Present files in table order, the final level last. DocFiles later checks that the doc lists
    // exactly these, in this order.
    const std::vector<int> files = PresentPackFiles();
    // One slot per file, filled by position, so rows keep table order whichever replay finishes
    // first.
    std::vector<std::string> done(files.size());
    // Four replays at a time.
    for (std::size_t first = 0; first < files.size(); first += 4) {
        // Each batch of futures is drained before the next batch starts. At most four probe
        // processes run at once, and a slow level holds up its three batch-mates.
        std::vector<std::future<std::string>> batch;
        for (std::size_t i = first; i < std::min(files.size(), first + 4); ++i) {
            const int file = files[i];
            // std::launch::async gives each row its own thread. Each thread's ReplayPack starts
            // its own levelrun process with its own TempFolder, so the four replays share no game
            // state. ReplayPackHere, which uses this process's singletons, could not be run this
            // way.
            batch.push_back(std::async(std::launch::async, [file] {
                const bool ending = file == LevelTable::FinalLevelFile;
                // The probe's printed time is the one the doc records. ReplayPackHere rounds its
                // time to the same two decimals, so PackLevel's row check reads the same figures.
                return DocRow(file, ReplayPack(file, 1.0f / 60.0f, ending ? "--stars 240" : ""));
            }));
        }
        // get() waits for each future and rethrows whatever the row's task threw, such as an
        // unknown kind from DocItemsOf.
        for (std::size_t k = 0; k < batch.size(); ++k)
            done[first + k] = batch[k].get();
    }
    // The doc is put together in memory and written only at the end, so a failed replay leaves the
    // old doc as it was.
    std::string text = LevelsDocHeader;
    for (const std::string& row : done)
        text += row + "\n";
    // The blank line between the last row and "## The chapters" matters: DocChapterSectionInFile
    // later reads from that heading onward and compares the result with DocChapterSection().
    text += "\n" + DocChapterSection();
    // The survey is read from the old doc before the ofstream below truncates it; reversing the
    // two steps would lose it. It is kept as written, and it is dropped when the old doc has no
    // survey heading.
    if (const std::string survey = DocSurveySectionInFile(); !survey.empty())
        text += "\n" + survey;
    // The temporary ofstream truncates the old file, writes the text and closes when the statement
    // ends.
    std::ofstream(LevelsDocPath()) << text;
}

// The doc's rows must be the present files in table order. DocPackRow matches "final" as well as
// chapter-slot places, so the final level's row counts too.
TEST(LevelsDoc, ListsExactlyThePackLevelsPresentInTableOrder) {
    EXPECT_EQ(DocFiles(), PresentPackFiles()) << "scripts/levels-doc.sh writes docs/LEVELS.md anew";
    // Write joins the chapter section and the survey with one extra newline.
    // DocChapterSectionInFile cuts at survey - 1, which drops just that newline, so an up-to-date
    // doc compares equal to DocChapterSection().
    EXPECT_EQ(DocChapterSectionInFile(), DocChapterSection()) << "scripts/levels-doc.sh writes docs/LEVELS.md anew";
}

// Each present level except the final one must carry an idea comment.
TEST(LevelsDoc, EveryLevelSaysItsIdea) {
    // The final level is exempt; its row's idea cell may stay empty.
    for (const int file : PresentPackFiles())
        if (file != LevelTable::FinalLevelFile)
            EXPECT_FALSE(DocIdea(ReadAll(PackSource(file))).empty())
                << PackSource(file) << " has no <!-- idea: ... --> comment";
    // A check of DocIdea itself. The plain "<!-- Level 1 -->" comment does not match, because the
    // pattern needs "idea:". The spaces around the sentence are trimmed, the newline and the five
    // spaces become one space, and "|" becomes "/", giving "Drag the rope's end onto the hero /
    // twice.".
    EXPECT_EQ(DocIdea("<?xml?>\n<!-- Level 1 -->\n<!-- idea:  Drag the rope's end\n     onto the hero | twice. -->"),
              "Drag the rope's end onto the hero / twice.");
}

// The first level entered fresh: the rose's intro plays, and the solution starts when it gives
// touches back.
TEST(PackIntro, TheFirstLevelsSolutionCompletesItAfterTheIntro) {
    // Only level 0 is played fresh on the road's first start, so this case fails outright when its
    // source is missing instead of checking nothing.
    ASSERT_TRUE(fs::exists(PackSource(0))) << PackSource(0);
    // fresh = true and no saved stars play the first start. The intro runs before the solution's
    // first touch, since the solution's frames count from the first frame that takes touches.
    const PackReplay replay = ReplayPackHere(0, 1.0f / 60.0f, std::nullopt, true);
    ASSERT_EQ(replay.Code, 0) << replay.Err;
    // A line of levelrun's output shows that the intro ran, not just that the level was finished.
    EXPECT_NE(replay.Out.find("rose intro play begins"), std::string::npos);
    EXPECT_EQ(replay.Done, "finish") << replay.Out.substr(0, 4000);
    EXPECT_GE(replay.Stars, 1);
}

// A replay that draws nothing skips what only the picture shows (a tuft's sway and its flies, the
// ground's outlines, the strips' meshes): what happens and where the bodies end up must be what a
// replay that draws gives. Grass, flies, dragged ground and ropes, in three chapters and folders.
TEST(PackUndrawn, AReplayThatDrawsNothingHasTheEventsAndBodiesOfOneThatDraws) {
    // Three levels, each from a different chapter and in a different bucket folder, so between
    // them they cover grass, flies, dragged ground and ropes.
    struct Case {
        int File;
        const char* Bucket;
    };
    for (const Case& level : {Case{23, ""}, Case{104, "16X9"}, Case{18, "4X3"}}) {
        SCOPED_TRACE("level" + std::to_string(level.File) + " " + BucketName(level.Bucket));
        // The same options serve both runs, so the second differs from the first only in its
        // EachFrame.
        LevelRun::Options options = PackRunOptions(level.File, level.Bucket);
        // 10800 frames, the 180 s budget at PackRunOptions' default of 1/60 s a frame.
        options.Frames = 180 * 60;
        // The solution is loaded once and reused for the second run.
        options.Solution = LevelRun::LoadSolution(PackBuiltSolution(level.File, level.Bucket).string());
        // Traces are swallowed so that neither run prints them. They are kept out of both outputs
        // being compared either way.
        DiagnosticTrace::SetSink([](const std::string&) {});
        std::ostringstream undrawn;
        // No EachFrame is set for this run.
        LevelRun::Run(options, undrawn);
        // A look at every frame keeps the level drawn.
        bool drawn = true;
        // drawn starts true and stays true only if Drawn() reports true on every frame. Returning
        // true each frame lets the run go on as it would without the callback.
        options.EachFrame = [&drawn](LevelHarness&) {
            drawn = drawn && tarvel2d::Tarvel2DGame::Drawn();
            return true;
        };
        std::ostringstream looked;
        // The second run gets the same level, solution and frames as the first.
        LevelRun::Run(options, looked);
        // The sink goes back to none, so later tests' traces are not swallowed.
        DiagnosticTrace::SetSink({});
        // Confirms that the second run really drew on every frame, so the comparison below is
        // between a run that draws and one that does not.
        EXPECT_TRUE(drawn);
        // The first run must reach the finish; otherwise two equal outputs would only show two
        // runs that failed alike.
        EXPECT_NE(undrawn.str().find("replay finish"), std::string::npos) << undrawn.str().substr(0, 4000);
        // levelrun's whole printed output must match byte for byte, with every event and body line
        // the same.
        EXPECT_EQ(undrawn.str(), looked.str());
    }
}

} // namespace
} // namespace lumbrix::test::pack
