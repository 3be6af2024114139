#pragma once

#include "engine/util/Vector2.h"

#include "engine/util/Maths.h"

#include <array>
#include <cstdint>
#include <span>

namespace lumbrix {

// What one row of a chapter scene makes.
enum class SceneElement {
    Background,      // the planet body, made and added
    MakeBackground,  // the planet body, made only
    PlaceBackground, // the planet body made earlier, added here
    Blur,            // the planet's blur (the planet adds it)
    Sprite,
    Foreground,  // a sprite the scene keeps
    Ocean,       // a sprite the scene keeps
    Light,       // a sprite whose opacity pulses between Extra[0] and Extra[2]
    Gear,        // a turning sprite, Speed degrees per second
    BobbingGear, // a turning sprite bobbing sideways: Extra = amplitude, phase
    Stick,       // a generated clip whose player runs at Speed
    Energy,      // sparks circling Extra[0..1]; turning-speed range Extra[2] +- Extra[3] when Extra[2] > 0
    Satellite,
    Swarm, // butterflies round the planet
    Hole,  // a clip with a pulsing opacity at Speed + SpeedSpread x random
    Snot,  // the scene's own operations from here on
    Eye,
    Spring, // Speed + SpeedSpread x random replaces the bounce speed when Speed > 0
    Smoke,
    Lianas,
    Leaves,
};

// One element of a chapter scene, in the planet's coordinates (pixels, radians).
struct SceneRow {
    SceneElement Element;
    const char* Name = "";
    tarvel2d::Vector2 Position{0.0f, 0.0f};
    float Rotation = 0.0f;
    tarvel2d::Vector2 Scale{1.0f, 1.0f};
    float Speed = 0.0f;
    float SpeedSpread = 0.0f;
    bool DepthFaded = false;
    bool PlanetUpdated = false;
    std::array<float, 4> Extra{};
    // RRGGBBAA; 0 leaves the colour alone.
    std::uint32_t Tint = 0;
};

using SceneTable = std::span<const SceneRow>;

constexpr float SceneDegrees(float degrees) {
    return tarvel2d::Maths::Radians(degrees);
}

// A liana of the ocean planet: start, middle, end in pixels.
struct LianaRow {
    tarvel2d::Vector2 Start;
    tarvel2d::Vector2 Middle;
    tarvel2d::Vector2 End;
    bool ReduceRange = false;
};

// A leaf of the ocean planet's foreground, in screen pixels: x = Width x WidthShare + X, and so
// for y. A swing between two angles (degrees) when they differ.
struct LeafRow {
    const char* Name;
    float WidthShare;
    float X;
    float HeightShare;
    float Y;
    tarvel2d::Vector2 Scale;
    float Rotation;
    float SwingFrom = 0.0f;
    float SwingTo = 0.0f;
};

// The seven scenes' tables.
class ChapterScenes {
public:
    // Chapter index 0..6; an empty table outside.
    static SceneTable Scene(int chapter);
    static std::span<const LianaRow> Lianas();
    static std::span<const LeafRow> Leaves();
};

} // namespace lumbrix
