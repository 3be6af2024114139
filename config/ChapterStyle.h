#pragma once

#include "config/LumbrixConstants.h"
#include "engine/util/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

// The chapters by index, counted from 0 as the level table counts them. The art folders count
// otherwise ("chapter4/" is the white chapter's): ChapterStyle says which folder is whose.
struct Chapters {
    static constexpr int32_t First = 0;
    static constexpr int32_t Black = 1;
    // The normal look; its snow is its own.
    static constexpr int32_t Snowy = 2;
    static constexpr int32_t White = 3;
    // The story's last: the final level follows it.
    static constexpr int32_t Last = 4;
    static constexpr int32_t NewFriend = 5;
    // Opened by stars, a row at a time; green.
    static constexpr int32_t Bonus = 6;
};

// How the view over a finished level takes the chapter's colours.
struct FinishColours {
    tarvel2d::Color Buttons = LumbrixConstants::UiGray;
    tarvel2d::Color Panel = LumbrixConstants::UiGray * 0.7f;
    // The light behind the small hero.
    tarvel2d::Color Light{255, 255, 255};
    float LightOpacity = 0.4f;
    // The small hero's hotspot; none keeps the hero's own.
    std::optional<tarvel2d::Color> Hotspot;
    // The skip button a shade lighter than the others.
    bool LighterSkip = true;
};

// A chapter's look: the normal one, black, white, or one of its own, the folder of the art that
// look picks, the colour its panels and buttons take, and the colours of its title and of the view
// over a finished level.
struct ChapterStyle {
    bool Black = false;
    bool White = false;
    bool OwnLook = false;
    // "common/" for the normal look.
    const char* Folder = "common/";
    // The panels shade it as they need (the black chapter's blue is lightened on the HUD).
    tarvel2d::Color Colour = LumbrixConstants::UiGray;
    // The colour of the chapter's title in the menu.
    tarvel2d::Color Title{0, 0, 0, 255};
    FinishColours Finish;

    // An index outside the chapters has the normal look.
    static const ChapterStyle& Of(int32_t chapter);
    static bool IsBlack(int32_t chapter) { return Of(chapter).Black; }
    static bool IsWhite(int32_t chapter) { return Of(chapter).White; }
    static bool HasOwnLook(int32_t chapter) { return Of(chapter).OwnLook; }
    // The chapter's art of that name: Art(Chapters::NewFriend, "McGrass_7") is "newFriend/McGrass_7".
    static std::string Art(int32_t chapter, std::string_view name);
};

} // namespace lumbrix
