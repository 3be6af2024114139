/*
 * Describes each chapter's menu planet as a constexpr table of SceneRow values, which
 * SceneBuilder::Build walks in order, alongside the liana and leaf tables. Scene picks a table by
 * chapter. In a row, Element chooses the MakeRow case and Name gives the art path. Position,
 * Rotation, Scale and Tint go through SceneBuilderPlace, while Speed and Extra are read per
 * element. DepthFaded decides whether the node fades with depth, and PlanetUpdated whether the
 * planet updates it. Rows are made and added to the content in table order, so moving a row
 * changes what sits in front.
 */
#include "flow/menu/planets/ChapterScenes.h"

#include "config/ChapterStyle.h"
#include "engine/util/Maths.h"

#include <array>

namespace lumbrix {

namespace {

using E = SceneElement;
using V = tarvel2d::Vector2;

// Builds an equal x and y scale, so ScenesUniform(0.9f) gives {0.9, 0.9}. It is constexpr so it
// can fill the constexpr tables.
constexpr V ScenesUniform(float s) {
    return {s, s};
}

// Grey gears.
constexpr std::uint32_t ScenesGearGrey = 0x646464FFu;

// The rose garden.
constexpr std::array<SceneRow, 14> ScenesRose{{
    {.Element = E::Snot,
     .Position = {70, 60},
     .Rotation = SceneDegrees(-30),
     .Scale = ScenesUniform(0.533333f)},
    {.Element = E::Snot, .Position = {83, 44}, .Rotation = SceneDegrees(-80), .Scale = ScenesUniform(0.4f)},
    {.Element = E::Snot,
     .Position = {74, -59},
     .Rotation = SceneDegrees(-130),
     .Scale = ScenesUniform(0.266667f)},
    {.Element = E::Snot,
     .Position = {54, -72},
     .Rotation = SceneDegrees(-180),
     .Scale = ScenesUniform(0.333333f)},
    {.Element = E::Snot,
     .Position = {-83, -35},
     .Rotation = SceneDegrees(90),
     .Scale = ScenesUniform(0.333333f)},
    {.Element = E::Background, .Name = "planets/McPlanet1Background"},
    {.Element = E::Blur, .Name = "planets/McChapter1Blur", .Scale = ScenesUniform(1.1f)},
    {.Element = E::Light,
     .Name = "planets/McPlanetRoseLight",
     .Extra = {50.0f / 255.0f, 3.0f, 155.0f / 255.0f, 3.0f}},
    {.Element = E::Sprite, .Name = "menu/McRoseForeground"},
    {.Element = E::Eye, .Position = {10, -10}, .Scale = ScenesUniform(0.9f)},
    {.Element = E::BobbingGear,
     .Name = "menu/McMenuCircleSpikes",
     .Position = {-92, 8},
     .Scale = ScenesUniform(1.0f),
     .Speed = -200,
     .Extra = {4.0f, 0.0f}},
    {.Element = E::BobbingGear,
     .Name = "menu/McMenuCircleSpikes",
     .Position = {-90, 23},
     .Scale = ScenesUniform(0.85f),
     .Speed = -300,
     .Extra = {3.0f, 1.0471976f}},
    {.Element = E::BobbingGear,
     .Name = "menu/McMenuCircleSpikes",
     .Position = {-88, 37},
     .Scale = ScenesUniform(0.65f),
     .Speed = -400,
     .Extra = {2.0f, 2.0943952f}},
    {.Element = E::Foreground, .Name = "planets/McPlanet1Foreground"},
}};

// Springs.
constexpr std::array<SceneRow, 11> ScenesSprings{{
    {.Element = E::MakeBackground, .Name = "planets/McPlanet2Background"},
    {.Element = E::Blur, .Name = "planets/McChapter2Blur"},
    {.Element = E::Spring,
     .Name = "planets/McPlanetSpringBack",
     .Position = {-69, 26},
     .Rotation = SceneDegrees(45),
     .Scale = ScenesUniform(0.8f),
     .PlanetUpdated = true},
    {.Element = E::Spring,
     .Name = "planets/McPlanetSpringBack",
     .Position = {26, -73},
     .Rotation = SceneDegrees(-150),
     .Scale = ScenesUniform(0.7f),
     .PlanetUpdated = true},
    {.Element = E::PlaceBackground},
    {.Element = E::Energy,
     .Name = "common/McEnergyBall",
     .Scale = ScenesUniform(0.55f),
     .DepthFaded = true,
     .PlanetUpdated = true,
     .Extra = {-136.0f, -92.0f}},
    {.Element = E::Smoke, .Name = "common/McWhiteSmokeBlack", .DepthFaded = true},
    {.Element = E::Spring,
     .Name = "planets/McPlanetSpringView",
     .Position = {70, 35},
     .Rotation = SceneDegrees(-50),
     .Scale = ScenesUniform(0.9f),
     .PlanetUpdated = true},
    {.Element = E::Spring,
     .Name = "planets/McPlanetSpringView",
     .Position = {-14, -74},
     .Rotation = SceneDegrees(-190),
     .Scale = ScenesUniform(0.9f),
     .PlanetUpdated = true},
    {.Element = E::Spring,
     .Name = "planets/McPlanetSpringView",
     .Position = {-78, -3},
     .Rotation = SceneDegrees(90),
     .Scale = ScenesUniform(0.8f),
     .PlanetUpdated = true},
    {.Element = E::Satellite, .DepthFaded = true, .PlanetUpdated = true},
}};

// Gears.
constexpr std::array<SceneRow, 13> ScenesGears{{
    {.Element = E::Gear,
     .Name = "planets/McPlanetShesterna",
     .Position = {-40, 60},
     .Speed = 5,
     .PlanetUpdated = true,
     .Tint = ScenesGearGrey},
    {.Element = E::Blur, .Name = "planets/McChapter3Blur"},
    {.Element = E::Background, .Name = "planets/McPlanet3Background"},
    {.Element = E::Light,
     .Name = "planets/McPlanet3Light",
     .Extra = {100.0f / 255.0f, 4.0f, 180.0f / 255.0f, 5.0f}},
    {.Element = E::Gear,
     .Name = "planets/McPlanetShesterna",
     .Position = {-27, -5},
     .Scale = ScenesUniform(1.8f),
     .Speed = 10,
     .PlanetUpdated = true,
     .Tint = ScenesGearGrey},
    {.Element = E::Gear,
     .Name = "planets/McPlanetShesternaBlur",
     .Position = {19, -58},
     .Speed = 90,
     .PlanetUpdated = true},
    {.Element = E::Gear,
     .Name = "planets/McPlanetShesterna2",
     .Position = {40, 30},
     .Speed = -20,
     .PlanetUpdated = true},
    {.Element = E::Gear,
     .Name = "planets/McPlanetShesterna3",
     .Position = {74, 25},
     .Speed = -400,
     .PlanetUpdated = true},
    {.Element = E::Gear,
     .Name = "planets/McPlanetCross",
     .Position = {104, 24},
     .Speed = -200,
     .DepthFaded = true,
     .PlanetUpdated = true},
    {.Element = E::Gear,
     .Name = "menu/McMenuCircleSpikes",
     .Position = {50, 69},
     .Speed = -400,
     .DepthFaded = true,
     .PlanetUpdated = true},
    {.Element = E::Gear,
     .Name = "menu/McMenuCircleSpikes",
     .Position = {67, 54},
     .Speed = -200,
     .DepthFaded = true,
     .PlanetUpdated = true},
    {.Element = E::Stick,
     .Name = "planets/McPlanetStick",
     .Position = {30, 96},
     .Rotation = -0.4537856f,
     .Speed = 1.3f,
     .DepthFaded = true,
     .PlanetUpdated = true},
    {.Element = E::Sprite, .Name = "planets/McPlanet3Foreground"},
}};

// Springs, second style.
constexpr std::array<SceneRow, 6> ScenesWhiteSprings{{
    {.Element = E::MakeBackground, .Name = "menu2/McPlanet4Background"},
    {.Element = E::Blur, .Name = "menu2/McChapter4Blur"},
    {.Element = E::PlaceBackground},
    {.Element = E::Spring,
     .Name = "menu2/McPlanet4Spring0",
     .Position = {-41, 49},
     .Rotation = SceneDegrees(40),
     .Scale = ScenesUniform(1.0f),
     .Speed = 0.05f,
     .SpeedSpread = 0.03f,
     .PlanetUpdated = true},
    {.Element = E::Spring,
     .Name = "menu2/McPlanet4Spring1",
     .Position = {69, 24},
     .Rotation = SceneDegrees(-70),
     .Scale = ScenesUniform(1.0f),
     .Speed = 0.05f,
     .SpeedSpread = 0.03f,
     .PlanetUpdated = true},
    {.Element = E::Smoke, .Name = "common/McWhiteSmoke", .DepthFaded = true},
}};

// The ocean.
constexpr std::array<SceneRow, 11> ScenesOcean{{
    {.Element = E::Background,
     .Name = "menu2/McPlanet5Background",
     .Scale = ScenesUniform(2.5f),
     .Speed = -7},
    {.Element = E::Ocean, .Name = "menu2/McPlanet5Ocean", .Scale = ScenesUniform(2.5f), .Speed = 11},
    {.Element = E::Lianas, .PlanetUpdated = true},
    {.Element = E::Foreground, .Name = "menu2/McPlanet5Foreground"},
    {.Element = E::Blur, .Name = "menu2/McPlanet5Blur"},
    {.Element = E::Hole, .Name = "menu2/McHole1", .Speed = 0.02f / 255.0f, .SpeedSpread = 0.05f / 255.0f},
    {.Element = E::Hole, .Name = "menu2/McHole2", .Speed = 0.02f / 255.0f, .SpeedSpread = 0.05f / 255.0f},
    {.Element = E::Hole, .Name = "menu2/McHole3", .Speed = 0.02f / 255.0f, .SpeedSpread = 0.05f / 255.0f},
    {.Element = E::Hole, .Name = "menu2/McHole4", .Speed = 0.02f / 255.0f, .SpeedSpread = 0.05f / 255.0f},
    {.Element = E::Energy,
     .Name = "common/McEnergyBall",
     .Scale = ScenesUniform(0.55f),
     .DepthFaded = true,
     .PlanetUpdated = true,
     .Extra = {35.0f, 120.0f}},
    {.Element = E::Leaves},
}};

// Rings.
constexpr std::array<SceneRow, 4> ScenesRings{{
    {.Element = E::Blur, .Name = "newFriend/McChapterVBlur"},
    {.Element = E::Gear,
     .Name = "newFriend/McPlanetVBackground1",
     .Rotation = -60.0f,
     // One radian a second.
     .Speed = -tarvel2d::Maths::DegreesPerRadian,
     .PlanetUpdated = true},
    {.Element = E::Gear,
     .Name = "newFriend/McPlanetVBackground2",
     .Rotation = -30.0f,
     .Speed = 42.971832f,
     .PlanetUpdated = true},
    {.Element = E::Background, .Name = "newFriend/McPlanetVBackground"},
}};

// The green planet.
constexpr std::array<SceneRow, 6> ScenesGreen{{
    {.Element = E::Swarm, .Name = "chapter6/McGreenPlanetFly", .DepthFaded = true, .PlanetUpdated = true},
    {.Element = E::MakeBackground, .Name = "chapter6/McChapter6Background"},
    {.Element = E::Blur, .Name = "chapter6/McChapter6Background"},
    {.Element = E::PlaceBackground},
    {.Element = E::Energy,
     .Name = "common/McEnergyBall",
     .Scale = ScenesUniform(2.0f),
     .DepthFaded = true,
     .PlanetUpdated = true,
     .Extra = {0.0f, 0.0f, 0.16f, 0.06f}},
    {.Element = E::Sprite, .Name = "chapter6/McChapter6Foreground"},
}};

// Each liana row gives three points. Some rows add a trailing true, and the others leave that
// member at its default. The table is handed out by Lianas, and the Ocean table's Lianas row goes
// to the scene's own code.
constexpr std::array<LianaRow, 6> ScenesLianas{{
    {{-25, -103}, {15, -139}, {57, -64}},
    {{-116, 37}, {-114, 10}, {-72, 0}, true},
    {{-109, 27}, {-103, -7}, {-79, -21}, true},
    {{26, -99}, {60, -111}, {77, -29}},
    {{-90, 45}, {-64, 78}, {-43, 66}, true},
    {{-37, -123}, {-6, -165}, {30, -92}},
}};

// There are twelve leaf rows, each an art path followed by numbers and a two-component scale. The
// last five rows have a negative x scale. The two trailing numbers appear on only some rows; the
// rest keep their defaults.
constexpr std::array<LeafRow, 12> ScenesLeaves{{
    {"common/McLeafView4", 1, -400, 1, -27, {1.72f, 1.29f}, 2.984513f},
    {"common/McLeafView3", 1, -293, 1, -54, {2.37f, 2.37f}, -3.001966f},
    {"common/McLeafView5", 1, -16, 1, -55, {3.31f, 3.31f}, -0.383972f},
    {"common/McLeafView1", 1, 71, 1, -124, {2.71f, 2.71f}, 0.0f, -5, 5},
    {"common/McLeafView0", 1, 89, 1, -193, {2.38f, 2.38f}, -0.523599f, 3, -3},
    {"common/McLeafView0", 1, 48, 0, 168, {2.45f, 2.45f}, -0.907571f, -1, 1},
    {"common/McLeafView2", 1, 68, 0, 207, {2.17f, 2.17f}, -0.244346f, 3, -3},
    {"common/McLeafView4", 0, 409, 0, 42, {-1.7f, 1.4f}, 0.0f},
    {"common/McLeafView3", 0, 340, 0, 48, {-2.68f, 2.68f}, 0.069813f},
    {"common/McLeafView5", 0, 262, 0, 45, {-2.13f, 2.13f}, 0.0f},
    {"common/McLeafView2", 0, -124, 1, -402, {-2.97f, 2.97f}, 0.0f, -4, 4},
    {"common/McLeafView1", 0, -182, 1, -364, {-2.76f, 2.76f}, -0.20944f, 3, -3},
}};

} // namespace

// Maps seven Chapters values to seven tables, one table each.
SceneTable ChapterScenes::Scene(int chapter) {
    switch (chapter) {
    case Chapters::First:
        // The five Snot rows come first and go to the scene's MakeOwn. The Light row pulses, and
        // the three BobbingGear rows pass their Extra pair to Initialize, turning at -200, -300
        // and -400.
        return ScenesRose;
    case Chapters::Black:
        // MakeBackground makes the background without adding it. The two back Spring rows are made
        // by the scene before PlaceBackground adds it. The Energy row's Extra[2] is zero, so
        // PlanetEnergy gets the point (-136, -92) and no range. Satellite is depth-faded and
        // updated by the planet.
        return ScenesSprings;
    case Chapters::Snowy:
        // Gear rows go through AddShesterna, whose header gives Speed in degrees per second; the
        // first gear turns at 5 and the blurred one at 90. The two grey rows take their tint
        // through SceneBuilderPlace. The planet updates every gear through AddShesterna, whatever
        // its PlanetUpdated says, and the Stick plays at 1.3 when it is an IAnimatedNode.
        return ScenesGears;
    case Chapters::White:
        // Uses the same make-then-place background order as the first springs, but both springs
        // come after PlaceBackground. Spring has no MakeRow case, so their Speed and SpeedSpread
        // reach only the scene's MakeOwn and Made.
        return ScenesWhiteSprings;
    case Chapters::Last:
        // The Lianas and Leaves rows carry no name and go to the scene's own code. The four Hole
        // rows each add a clip of their own name, in table order. The Energy row's Extra[2] is
        // zero, so PlanetEnergy gets the point (35, 120) and no range.
        return ScenesOcean;
    case Chapters::NewFriend:
        // Both rings are Gear rows. The first turns backwards at one radian a second, and the
        // second forwards at 42.971832 degrees a second. The background row comes last, after both
        // rings.
        return ScenesRings;
    case Chapters::Bonus:
        // The Swarm row comes first and wraps the fly particle system in a PlanetSurround. The
        // Energy row's Extra[2] of 0.16 is above zero, so PlanetEnergy gets the point (0, 0) and
        // the range {0.16, 0.06}.
        return ScenesGreen;
    default:
        // Any other chapter gets an empty table, which Build walks without making anything.
        return {};
    }
}

// A read-only span over the static table; it stays valid for the whole program.
std::span<const LianaRow> ChapterScenes::Lianas() {
    return ScenesLianas;
}

// A read-only span over the static table; it stays valid for the whole program.
std::span<const LeafRow> ChapterScenes::Leaves() {
    return ScenesLeaves;
}

} // namespace lumbrix
