#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace lumbrix {

// Loads a BMP image from memory and sets it as a window's icon.
class WindowIcon {
public:
    static SDL_Surface* Load(const std::vector<uint8_t>* bmp);
    static void Apply(SDL_Window* window, const std::vector<uint8_t>* bmp);
};

} // namespace lumbrix
