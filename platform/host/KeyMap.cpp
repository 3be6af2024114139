/*
 * Translates SDL key codes to engine keys with a fixed switch; any key not listed gives nullopt,
 * and both Return and keypad Enter become Enter.
 */
#include "platform/host/KeyMap.h"

namespace lumbrix {

std::optional<tarvel2d::Key> KeyMap::Find(SDL_Keycode code) {
    using tarvel2d::Key;
    switch (code) {
    // Backspace, not Escape, becomes the engine's Back; Escape keeps a key of its own.
    case SDLK_BACKSPACE:
        return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_CAPSLOCK:
        return Key::CapsLock;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_UP:
        return Key::Up;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_a:
        return Key::A;
    case SDLK_d:
        return Key::D;
    case SDLK_s:
        return Key::S;
    case SDLK_w:
        return Key::W;
    case SDLK_F5:
        return Key::F5;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    default:
        return std::nullopt;
    }
}

} // namespace lumbrix
