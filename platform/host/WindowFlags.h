#pragma once

#include <cstdint>

namespace lumbrix {

// The window flags the host reads, with SDL's values.
struct WindowFlags {
    static constexpr uint32_t FullScreen = 0x1;
    static constexpr uint32_t Minimized = 0x40;
    static constexpr uint32_t Maximized = 0x80;
    static constexpr uint32_t InputFocus = 0x200;
};

} // namespace lumbrix
