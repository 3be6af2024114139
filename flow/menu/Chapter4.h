#pragma once

#include "flow/menu/Chapter2.h"

namespace lumbrix {

// Springs in the second style, with white smoke.
class Chapter4 : public Chapter2 {
public:
    Chapter4(int chapter, MainMenu* menu) : Chapter2(chapter, menu) {}
};

} // namespace lumbrix
