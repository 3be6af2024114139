// Foreground decorations: the cactus that takes its chapter's look behind the objects, and the
// decoration whose opacity swings between its two ends.

#include "tests/objects/scenery/BackgroundFixture.h"

#include "engine/content/ISpriteData.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "objects/scenery/foregrounds/AlphaForeground.h"
#include "objects/scenery/foregrounds/KaktusForeground.h"

#include <algorithm>

namespace lumbrix::test {
namespace {

using ForegroundDecorationTest = SceneryTest;

// Returns the picture's name after its last slash, so "chapter5/McKaktusView0_5" gives
// "McKaktusView0_5"; a name with no slash comes back whole, and anything that is not a sprite, or
// has no sprite data, gives "".
std::string ForegroundPictureName(const tarvel2d::Node& node) {
    const auto* sprite = dynamic_cast<const tarvel2d::Sprite*>(&node);
    if (sprite == nullptr || !sprite->SpriteData())
        return "";
    const std::string name = sprite->SpriteData()->Name();
    return name.substr(name.rfind('/') + 1);
}

TEST_F(ForegroundDecorationTest, TheCactusTakesItsChaptersClipBehindTheObjectsOrKeepsThePlacedOne) {
    struct Case {
        int32_t Chapter;
        std::string Picture;
        bool Replaced;
    };
    // Only chapters 1, 4 and 6 swap in a styled picture; every other chapter keeps the placed
    // "McKaktusView0".
    const Case cases[] = {
        {0, "McKaktusView0", false},  {1, "McKaktusView0Black", true}, {2, "McKaktusView0", false},
        {3, "McKaktusView0", false},  {4, "McKaktusView0_5", true},    {5, "McKaktusView0", false},
        {6, "McKaktusView0_6", true},
    };
    for (const Case& c : cases) {
        // A non-zero turn of 20 gives the replacement's copied rotation something to match. Each
        // case opens a fresh level in its own chapter.
        Open(SceneryLevel().Foreground("KaktusForeground", "cactus", "McKaktusView0", 300, 130,
                                       {{"rotation", "20"}}),
             {c.Chapter});
        auto cactus = ObjectNamed<KaktusForeground>("cactus");
        ASSERT_NE(cactus, nullptr) << c.Chapter;
        const std::shared_ptr<tarvel2d::Node>& view = cactus->View();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ForegroundPictureName(*view), c.Picture) << c.Chapter;
        EXPECT_EQ(view->Parent(), Level().ContentNode().get()) << c.Chapter;
        // A replacement is put at layer -2, behind the objects, while a kept placed picture stays
        // at layer 12.
        EXPECT_EQ(view->Layer(), c.Replaced ? -2 : 12) << c.Chapter;
        // A replaced cactus shows a view distinct from its clip; otherwise the view is the clip
        // itself.
        EXPECT_EQ(view == cactus->Clip(), !c.Replaced) << c.Chapter;
        if (c.Replaced) {
            // The replacement takes the placed clip's place, turn and scale; the placed clip leaves.
            EXPECT_EQ(cactus->Clip()->Parent(), nullptr);
            EXPECT_EQ(view->Position(), cactus->Clip()->Position());
            EXPECT_EQ(view->Rotation(), cactus->Clip()->Rotation());
            EXPECT_EQ(view->ScaleVec(), cactus->Clip()->ScaleVec());
        }
        // It has no body and stays put.
        EXPECT_EQ(cactus->Body(), nullptr);
        // Three frames must leave the view exactly where it was placed, since there is no body to
        // move it.
        const tarvel2d::Vector2 at = view->Position();
        Frames(3);
        EXPECT_EQ(view->Position(), at);
    }
    // The suffix follows the chapter of the level open last, which is chapter 6 from the final
    // case.
    EXPECT_EQ(KaktusForeground::StyleSuffix(Level()), "_6");
}

TEST_F(ForegroundDecorationTest, ARestyledCactusNeedsItsViewTypeOnlyWhereAStyleApplies) {
    // The placed view named by the phone key: "viewType" is only what a style suffix is put to.
    SceneryLevel level;
    // The placed view is given only under the phone key, so no "viewType" attribute is written.
    level.Foreground("KaktusForeground", "cactus", "McKaktusView0", 300, 130, {}, "iPhoneViewType");
    // Chapters 0 and 5 apply no style, so the missing key goes unread and the load succeeds.
    EXPECT_EQ(LoadFailure(level, {0}), "");
    EXPECT_EQ(LoadFailure(level, {5}), "");
    // Chapter 4 applies a style, which needs the key; the message must name it in backticks along
    // with the level's file.
    const std::string failure = LoadFailure(level, {4});
    EXPECT_NE(failure.find("`viewType`"), std::string::npos) << failure;
    EXPECT_NE(failure.find("level1086iPhone.xml"), std::string::npos) << failure;
}

TEST_F(ForegroundDecorationTest, TheOpacitySwingsBetweenItsEndsAndStaysWhenTheEndsAreEqual) {
    struct Case {
        std::string Minimum;
        std::string Maximum;
        float Low;
        float High;
    };
    // The second case has equal ends, so the opacity never leaves 0.6.
    const Case cases[] = {{"0.2", "0.8", 0.2f, 0.8f}, {"0.6", "0.6", 0.6f, 0.6f}};
    for (const Case& c : cases) {
        Open(SceneryLevel().Foreground(
            "AlphaForeground", "glow", "McSunLight", 300, 300,
            {{"minimumAlpha", c.Minimum}, {"maximumAlpha", c.Maximum}, {"alphaStep", "3"}}));
        auto glow = ObjectNamed<AlphaForeground>("glow");
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->Body(), nullptr);
        // The trackers start past the opposite ends, so the first sampled opacity replaces both.
        float lowest = 1.0f;
        float highest = 0.0f;
        // A little over one period (2 pi / 3 s).
        for (int frame = 0; frame < 150; ++frame) {
            Frames(1);
            lowest = std::min(lowest, glow->Clip()->OpacityFloat());
            highest = std::max(highest, glow->Clip()->OpacityFloat());
            // Each frame the clip's opacity is exactly the changer's current value.
            EXPECT_NEAR(glow->Clip()->OpacityFloat(), glow->Changer().Value(), 1e-6f);
        }
        // The 2e-3 slack allows for frames that fall near, but not exactly on, a peak.
        EXPECT_NEAR(lowest, c.Low, 2e-3f) << c.Minimum;
        EXPECT_NEAR(highest, c.High, 2e-3f) << c.Maximum;
    }
}

TEST_F(ForegroundDecorationTest, AnOscillatingDecorationWithoutItsSettingsFailsNamingTheKey) {
    // Each pass leaves out one of the three keys and sets the other two to "0.5". The failure must
    // name the one left out, in backticks.
    for (const char* missing : {"minimumAlpha", "maximumAlpha", "alphaStep"}) {
        Attributes settings;
        for (const char* key : {"minimumAlpha", "maximumAlpha", "alphaStep"})
            if (std::string(key) != missing)
                settings.push_back({key, "0.5"});
        const std::string failure = LoadFailure(
            SceneryLevel().Foreground("AlphaForeground", "glow", "McSunLight", 300, 300, settings));
        EXPECT_NE(failure.find(std::string("`") + missing + "`"), std::string::npos) << failure;
    }
}

} // namespace
} // namespace lumbrix::test
