#include "config/ChapterStyle.h"

#include <gtest/gtest.h>

#include <string>

namespace lumbrix {
namespace {

// Each chapter's name, index, look, art folder and colour as the game has always chosen them: the black look
// at index 1 with its art in "chapter2/", the white at 3 in "chapter4/", own looks at 4, 5 and 6.
TEST(ChapterStyle, EachChapterLooksAsItAlwaysHas) {
    struct Case {
        const char* name;
        int32_t chapter;
        int32_t index;
        bool black;
        bool white;
        bool own;
        std::string folder;
        tarvel2d::Color colour = LumbrixConstants::UiGray;
    };
    const Case cases[] = {
        {"First", Chapters::First, 0, false, false, false, "common/"},
        {"Black", Chapters::Black, 1, true, false, false, "chapter2/", LumbrixConstants::DarkBlue},
        {"Snowy", Chapters::Snowy, 2, false, false, false, "common/"},
        {"White", Chapters::White, 3, false, true, false, "chapter4/"},
        {"Last", Chapters::Last, 4, false, false, true, "chapter5/"},
        {"NewFriend", Chapters::NewFriend, 5, false, false, true, "newFriend/", LumbrixConstants::Violet},
        {"Bonus", Chapters::Bonus, 6, false, false, true, "chapter6/", LumbrixConstants::Green},
        // Outside the chapters (a sample level's, a bad index): the normal look.
        {"before", -1, -1, false, false, false, "common/"},
        {"after", 7, 7, false, false, false, "common/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.chapter, c.index);
        EXPECT_EQ(ChapterStyle::IsBlack(c.chapter), c.black);
        EXPECT_EQ(ChapterStyle::IsWhite(c.chapter), c.white);
        EXPECT_EQ(ChapterStyle::HasOwnLook(c.chapter), c.own);
        EXPECT_EQ(ChapterStyle::Of(c.chapter).Folder, c.folder);
        EXPECT_EQ(ChapterStyle::Art(c.chapter, "McGrass"), c.folder + "McGrass");
        EXPECT_EQ(ChapterStyle::Of(c.chapter).Colour, c.colour);
    }
}

} // namespace
} // namespace lumbrix
