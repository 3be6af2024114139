#include "config/ChapterStyle.h"

#include <array>

namespace lumbrix {

const ChapterStyle& ChapterStyle::Of(int32_t chapter) {
    static constexpr std::array<ChapterStyle, LumbrixConstants::ChapterCount> table{{
        {},                                        // First
        {.Black = true, .Folder = "chapter2/", .Colour = LumbrixConstants::DarkBlue}, // Black
        {},                                        // Snowy
        {.White = true, .Folder = "chapter4/"},    // White
        {.OwnLook = true, .Folder = "chapter5/"},  // Last
        {.OwnLook = true, .Folder = "newFriend/", .Colour = LumbrixConstants::Violet}, // NewFriend
        {.OwnLook = true, .Folder = "chapter6/", .Colour = LumbrixConstants::Green},   // Bonus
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
