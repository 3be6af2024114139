/*
 * Reads a BMP held in memory into an SDL surface and sets it as a window's icon, throwing when the
 * data cannot be opened or parsed.
 */
#include "platform/host/WindowIcon.h"

#include "engine/util/Exceptions.h"

#include <string>

namespace lumbrix {

SDL_Surface* WindowIcon::Load(const std::vector<uint8_t>* bmp) {
    if (bmp == nullptr) {
        throw tarvel2d::ArgumentNullException("bmp");
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bmp->data(), static_cast<int>(bmp->size()));
    if (stream == nullptr) {
        throw tarvel2d::InvalidDataException(std::string("Could not open the icon: ") + SDL_GetError());
    }
    // The 1 makes SDL close the stream whether or not loading succeeds.
    SDL_Surface* surface = SDL_LoadBMP_RW(stream, 1);
    if (surface == nullptr) {
        throw tarvel2d::InvalidDataException(std::string("Could not read the icon: ") + SDL_GetError());
    }
    return surface;
}

void WindowIcon::Apply(SDL_Window* window, const std::vector<uint8_t>* bmp) {
    SDL_Surface* surface = Load(bmp);
    // SDL2's call reports nothing, so the failure message of setting the icon cannot arise.
    SDL_SetWindowIcon(window, surface);
    // Load's caller owns the returned surface and must free it, as Apply does here.
    SDL_FreeSurface(surface);
}

} // namespace lumbrix
