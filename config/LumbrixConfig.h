#pragma once

#include "engine/util/Vector2.h"

#include <array>
#include <string>

namespace lumbrix {

// An aspect-ratio bucket: the level-file folder it selects ("" for none) and its width ÷ height.
struct AspectRatio {
    std::string Name;
    float Ratio = 0.0f;

    static const AspectRatio& Normal();
    static const AspectRatio& Wide();
    // Every bucket, narrowest first.
    static const std::array<AspectRatio, 3>& All();

    friend bool operator==(const AspectRatio&, const AspectRatio&) = default;
};

// Game-wide settings chosen at start-up.
class LumbrixConfig {
public:
    // The bucket levels are read from; Normal until the program sets it.
    static const AspectRatio& GetAspectRatio();
    static void SetAspectRatio(const AspectRatio& value);

    // The bucket for a window: the first of AspectRatio::All whose ratio lies above the window's
    // ratio ÷ 1.02, else the widest.
    static const AspectRatio& ChooseAspectRatio(float width, float height);

    // The logical size of the root node, set by the application when it fits the window; the
    // logical screen (1066.67 x 640) before.
    static tarvel2d::Vector2 RootSize();
    static void SetRootSize(tarvel2d::Vector2 value);
    // Where the HUD pause button sits: RootSize − (60, 60).
    static tarvel2d::Vector2 BackButtonPosition();
};

} // namespace lumbrix
