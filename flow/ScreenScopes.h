#pragma once

#include <string>

namespace lumbrix {

// The names the content manager notes each screen's textures under, so a screen can be fetched
// ahead on a later visit: the menu, and a level of each chapter.
struct ScreenScopes {
    static std::string Menu() { return "menu"; }
    static std::string Level(int chapter) { return "level:" + std::to_string(chapter); }
    // Idle textures of other screens kept for a quick return, least recently used going first.
    static constexpr std::size_t KeptIdleBytes = std::size_t{48} << 20;
    // The longest a new screen waits black for its images before it fades in anyway.
    static constexpr float MaxImageWaitSeconds = 3.0f;
    // Whether a screen change may release the texture: not the menu atlas, whose white pixel the
    // application's own fade and bars hold for the whole run.
    static bool Releasable(const std::string& texture) { return texture.find("/menu/") == std::string::npos; }
};

} // namespace lumbrix
