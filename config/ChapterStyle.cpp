/*
 * Maps a chapter index to its fixed look through one constant table built once, and builds art
 * paths by putting that look's folder in front of a name. Of returns a reference into static
 * storage, so a caller may keep it for the life of the program; Art and the header's IsBlack,
 * IsWhite and HasOwnLook all read through Of.
 */
#include "config/ChapterStyle.h"

#include <array>

namespace lumbrix {

const ChapterStyle& ChapterStyle::Of(int32_t chapter) {
    using C = LumbrixConstants;
    // The entries follow the Chapters indices in order, and an entry of {} takes every default of
    // ChapterStyle and FinishColours, so First and Snowy get the normal look and "common/".
    // Designated initializers must name fields in their declared order.
    static constexpr std::array<ChapterStyle, LumbrixConstants::ChapterCount> table{{
        // The titles are black unless the chapter gives its own; the menu's scenery behind each one
        // is drawn so that it reads there.
        {}, // First
        {.Black = true,
         .Folder = "chapter2/",
         .Colour = C::DarkBlue,
         .Title = C::DarkBlue * 1.8f,
         .Finish = {.Buttons = tarvel2d::Color::Lerp(tarvel2d::Color(255, 255, 255), C::DarkBlue, 0.9f),
                    .Panel = C::DarkBlue,
                    .Light = C::DarkBlue,
                    .LightOpacity = 140.0f / 255.0f,
                    .Hotspot = C::DarkBlue * 1.5f}},                         // Black
        {},                                                                  // Snowy
        {.White = true, .Folder = "chapter4/", .Title = C::DarkGray * 1.8f}, // White
        {.OwnLook = true, .Folder = "chapter5/"},                            // Last
        {.OwnLook = true,
         .Folder = "newFriend/",
         .Colour = C::Violet,
         .Title = C::Violet,
         .Finish = {.Buttons = C::Violet,
                    .Panel = C::Violet * 0.5f,
                    .Light = C::Violet,
                    .Hotspot = C::Violet * 1.5f}}, // NewFriend
        {.OwnLook = true,
         .Folder = "chapter6/",
         .Colour = C::Green,
         .Title = C::Green,
         .Finish = {.Buttons = C::Green,
                    .Panel = C::Green * 0.5f,
                    .Light = C::Green,
                    .LighterSkip = false}}, // Bonus
    }};
    static constexpr ChapterStyle normal{};
    // Any index outside the table gets the default style, including negative ones: Of(-1) and
    // Of(7) both give the "common/" folder.
    if (chapter < 0 || chapter >= LumbrixConstants::ChapterCount)
        return normal;
    return table[static_cast<std::size_t>(chapter)];
}

std::string ChapterStyle::Art(int32_t chapter, std::string_view name) {
    // Folder is a string literal in every entry, so Art(Chapters::White, "x") gives "chapter4/x".
    std::string art = Of(chapter).Folder;
    art += name;
    return art;
}

} // namespace lumbrix
