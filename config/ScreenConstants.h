#pragma once

#include "engine/util/Vector2.h"

namespace lumbrix {

// The fixed design sizes the levels and menus are laid out for.
struct ScreenConstants {
    struct OsSizes {
        static constexpr tarvel2d::Vector2 DesignSize{960.0f, 640.0f};
        static constexpr tarvel2d::Vector2 BaseSize{800.0f, 480.0f};
    };
    struct Scales {
        static constexpr float BaseScale = OsSizes::BaseSize.Y / OsSizes::DesignSize.Y;
    };
    static constexpr tarvel2d::Vector2 DesignScreenSize{OsSizes::DesignSize.X / Scales::BaseScale,
                                                        OsSizes::DesignSize.Y};
    // The logical screen: (1066.6666, 640).
    static constexpr tarvel2d::Vector2 ScreenSize = OsSizes::BaseSize / Scales::BaseScale;
    static constexpr tarvel2d::Vector2 ScreenCenter = ScreenSize / 2.0f;
};

} // namespace lumbrix
