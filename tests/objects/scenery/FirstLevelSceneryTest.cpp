// Level 0's intro scenery as each layout folder holds it: the night veil, the two drifting hills and
// the sun's glow, over the pictures they belong to.

#include "tests/objects/scenery/BackgroundFixture.h"

#include "engine/scene/RootNode.h"
#include "engine/scene/Sprite.h"
#include "objects/scenery/backgrounds/FadeBackground.h"
#include "objects/scenery/backgrounds/MoveBackground.h"
#include "objects/scenery/backgrounds/SunBackground.h"

#include <algorithm>
#include <vector>

namespace lumbrix::test {
namespace {

// Whether the picture covers the whole screen: each corner of the screen falls inside it.
bool CoversTheScreen(tarvel2d::Node& clip) {
    const auto& sprite = dynamic_cast<const tarvel2d::Sprite&>(clip);
    const tarvel2d::Vector2 size = sprite.Size();
    const tarvel2d::Vector2 low = -(sprite.Anchor() * size);
    const tarvel2d::Vector2 screen = clip.Root()->ScreenSize();
    for (const tarvel2d::Vector2 corner : {tarvel2d::Vector2(0.0f, 0.0f), tarvel2d::Vector2(screen.X, 0.0f),
                                           tarvel2d::Vector2(0.0f, screen.Y), screen}) {
        const tarvel2d::Vector2 local = clip.GlobalToLocal(corner, true);
        if (local.X < std::min(low.X, low.X + size.X) || local.X > std::max(low.X, low.X + size.X) ||
            local.Y < std::min(low.Y, low.Y + size.Y) || local.Y > std::max(low.Y, low.Y + size.Y)) {
            ADD_FAILURE() << "the screen's corner " << corner.X << "," << corner.Y << " lies at " << local.X
                          << "," << local.Y << " of a picture of " << size.X << " x " << size.Y;
            return false;
        }
    }
    return true;
}

std::unique_ptr<LevelHarness> LevelZero(const std::string& folder, int width, int height, bool intro) {
    LevelHarness::Options options;
    options.File = std::string(LUMBRIX_BUILD_DIR) + "/Assets/Content/Levels/" + folder + "level0iPhone.xml";
    options.Width = width;
    options.Height = height;
    options.IntroPending = intro;
    options.BaseFolder = LUMBRIX_BUILD_DIR;
    auto harness = std::make_unique<LevelHarness>(options);
    harness->Load();
    return harness;
}

template <class T> std::vector<T*> OfKind(LumbrixGame& level) {
    std::vector<T*> found;
    for (const auto& background : level.Backgrounds().Objects())
        if (auto* kind = dynamic_cast<T*>(background.get()); kind != nullptr) {
            // The kind itself, not one derived from it.
            const BackgroundBase& object = *background;
            if (typeid(object) == typeid(T))
                found.push_back(kind);
        }
    return found;
}

} // namespace

// In every folder: entered with the intro, the light is out, the veil covers every picture behind
// it and the flies are lit by the sun; entered again, the light is full, the veil hidden and the
// hills and the glow stand where the intro takes them.
TEST(FirstLevelSceneryTest, EachFolderOpensDarkUnderTheVeilWithItsPicturesOnTheirWay) {
    struct Bucket {
        const char* Folder;
        int Width;
        int Height;
    };
    for (const Bucket& bucket : {Bucket{"", 1066, 640}, Bucket{"16X9/", 1280, 720}, Bucket{"4X3/", 1024, 768}}) {
        SCOPED_TRACE(bucket.Folder);
        std::unique_ptr<LevelHarness> intro = LevelZero(bucket.Folder, bucket.Width, bucket.Height, true);
        const std::vector<std::string> kinds = BackgroundEvents(intro->TakeEvents());
        intro->Step();
        LumbrixGame& level = intro->Level();
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "FadeBackground"), 1);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "SunBackground"), 1);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "MoveBackground"), 2);
        ASSERT_EQ(OfKind<FadeBackground>(level).size(), 1u);
        ASSERT_EQ(OfKind<MoveBackground>(level).size(), 2u);
        ASSERT_EQ(OfKind<SunBackground>(level).size(), 1u);

        EXPECT_LT(level.Lighting().LightPower(), 0.01f);
        EXPECT_GT(level.Lighting().FlyOpacity(), 250.0f);
        const tarvel2d::Node& veil = *OfKind<FadeBackground>(level).front()->Clip();
        EXPECT_TRUE(veil.Visible());
        EXPECT_GT(veil.OpacityFloat(), 0.99f);
        // Drawn last of the backgrounds, over all of them and the whole screen.
        EXPECT_EQ(level.Backgrounds().Objects().back()->Clip().get(), &veil);
        EXPECT_TRUE(CoversTheScreen(*OfKind<FadeBackground>(level).front()->Clip()));

        std::vector<tarvel2d::Vector2> ends;
        for (MoveBackground* moving : OfKind<MoveBackground>(level))
            ends.push_back(moving->Clip()->Position() + moving->MoveOffset());
        ends.push_back(OfKind<SunBackground>(level).front()->Clip()->Position() +
                       OfKind<SunBackground>(level).front()->MoveOffset());
        intro.reset();

        std::unique_ptr<LevelHarness> again = LevelZero(bucket.Folder, bucket.Width, bucket.Height, false);
        again->Step();
        LumbrixGame& plain = again->Level();
        EXPECT_FLOAT_EQ(plain.Lighting().LightPower(), 1.0f);
        EXPECT_FALSE(OfKind<FadeBackground>(plain).front()->Clip()->Visible());
        EXPECT_EQ(plain.Lighting().FlyOpacity(), 0.0f);
        std::vector<tarvel2d::Vector2> placed;
        for (MoveBackground* moving : OfKind<MoveBackground>(plain))
            placed.push_back(moving->Clip()->Position());
        placed.push_back(OfKind<SunBackground>(plain).front()->Clip()->Position());
        ASSERT_EQ(placed.size(), ends.size());
        // The intro's ends were read after its first step, which moved each picture by at most
        // 200 px / 3600 frames.
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].X, ends[i].X, 0.1f) << i;
            EXPECT_NEAR(placed[i].Y, ends[i].Y, 0.1f) << i;
        }
    }
}

// The intro's thirty seconds: the veil fades out as the light comes up, the flies go out with the
// sun, and the hills and the glow are half way to their places.
TEST(FirstLevelSceneryTest, ThirtySecondsIntoTheIntroTheLightIsFullAndThePicturesDriftOn) {
    std::unique_ptr<LevelHarness> intro = LevelZero("", 1066, 640, true);
    intro->Step();
    LumbrixGame& level = intro->Level();
    std::vector<std::pair<BackgroundBase*, tarvel2d::Vector2>> starts;
    for (MoveBackground* moving : OfKind<MoveBackground>(level))
        starts.emplace_back(moving, moving->Clip()->Position());
    SunBackground* sun = OfKind<SunBackground>(level).front();
    starts.emplace_back(sun, sun->Clip()->Position());
    float lastLight = level.Lighting().LightPower();
    bool rising = true;
    for (int frame = 1; frame < 30 * 60 + 2; ++frame) {
        intro->Step();
        const float light = level.Lighting().LightPower();
        rising = rising && light >= lastLight;
        lastLight = light;
    }
    EXPECT_TRUE(rising);
    EXPECT_FLOAT_EQ(level.Lighting().LightPower(), 1.0f);
    EXPECT_FALSE(OfKind<FadeBackground>(level).front()->Clip()->Visible());
    EXPECT_EQ(level.Lighting().FlyOpacity(), 0.0f);
    for (const auto& [background, start] : starts) {
        const auto& moving = dynamic_cast<MoveBackground&>(*background);
        const tarvel2d::Vector2 moved = background->Clip()->Position() - start;
        const tarvel2d::Vector2 offset = moving.MoveOffset();
        // On the way along the offset, neither still nor there.
        const float along = (moved.X * offset.X + moved.Y * offset.Y) / (offset.X * offset.X + offset.Y * offset.Y);
        EXPECT_GT(along, 0.2f);
        EXPECT_LT(along, 0.8f);
    }
}

} // namespace lumbrix::test
