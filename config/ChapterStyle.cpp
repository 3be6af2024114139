#include "config/ChapterStyle.h"

#include <array>

namespace lumbrix {

const ChapterStyle& ChapterStyle::Of(int32_t chapter) {
    using C = LumbrixConstants;
    static constexpr std::array<ChapterStyle, LumbrixConstants::ChapterCount> table{{
        // Each title is made readable on the sky behind it in the menu (TitleSky).
        {.TitleSky = tarvel2d::Color{100, 140, 177, 255}}, // First
        // A light blue on the night sky.
        {.Black = true,
         .Folder = "chapter2/",
         .Colour = C::DarkBlue,
         .Title = C::DarkBlue * 1.8f,
         .TitleSky = tarvel2d::Color{15, 31, 50, 255},
         .Finish = {.Buttons = tarvel2d::Color::Lerp(tarvel2d::Color(255, 255, 255), C::DarkBlue, 0.9f),
                    .Panel = C::DarkBlue,
                    .Light = C::DarkBlue,
                    .LightOpacity = 140.0f / 255.0f,
                    .Hotspot = C::DarkBlue * 1.5f}}, // Black
        {.TitleSky = tarvel2d::Color{180, 152, 86, 255}}, // Snowy
        // Dark enough to read on the chapter's pale sky.
        {.White = true,
         .Folder = "chapter4/",
         .Title = {70, 70, 70, 255},
         .TitleSky = tarvel2d::Color{189, 192, 195, 255}},                                      // White
        {.OwnLook = true, .Folder = "chapter5/", .TitleSky = tarvel2d::Color{180, 117, 75, 255}}, // Last
        // The title lies on the balloon planet's violet sky.
        {.OwnLook = true,
         .Folder = "newFriend/",
         .Colour = C::Violet,
         .Title = C::Violet,
         .TitleSky = tarvel2d::Color{130, 115, 174, 255},
         .Finish = {.Buttons = C::Violet,
                    .Panel = C::Violet * 0.5f,
                    .Light = C::Violet,
                    .Hotspot = C::Violet * 1.5f}}, // NewFriend
        // The green darkened until it reads on the bonus planet's pale green sky.
        {.OwnLook = true,
         .Folder = "chapter6/",
         .Colour = C::Green,
         .Title = C::Green,
         .TitleSky = tarvel2d::Color{156, 185, 99, 255},
         .Finish = {.Buttons = C::Green,
                    .Panel = C::Green * 0.5f,
                    .Light = C::Green,
                    .LighterSkip = false}}, // Bonus
    }};
    static constexpr ChapterStyle normal{};
    if (chapter < 0 || chapter >= LumbrixConstants::ChapterCount)
        return normal;
    return table[static_cast<std::size_t>(chapter)];
}

std::string ChapterStyle::Art(int32_t chapter, std::string_view name) {
    std::string art = Of(chapter).Folder;
    art += name;
    return art;
}

} // namespace lumbrix
