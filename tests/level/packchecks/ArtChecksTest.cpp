// The pack's pictures as a player sees them on its bodies: every body that draws a picture of one
// frame (a block, a stone, a platform, the hero) shows its whole body and no more, the picture's
// opaque rectangle on the body's bounds within 2 level pixels (the 5:3 screen's scale, where a
// level pixel is a pixel of the base atlas); and no object the level's idea needs lies under a HUD
// button, in any folder. The frames are read from the base atlases the generator wrote, the
// levels are built as the game builds them. Each has a table of what it still exempts, and why.

#include "tests/level/pack/LevelsDoc.h"
#include "tests/level/packchecks/IdeaKinds.h"
#include "tests/level/packchecks/PackChecks.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"
#include "game/headless/LevelHarness.h"
#include "level/LumbrixGame.h"
#include "objects/hints/ScreenBox.h"
#include "widgets/Button.h"
#include "world/BodyClip.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "world/physics/Box2DConfig.h"
#include "world/scene/LevelHud.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <fstream>
#include <iostream>

namespace lumbrix::test::pack {
namespace {

using tarvel2d::Vector2;

// A picture's edge may lie this far off its body's (level pixels, 1 a pixel of the base atlas).
constexpr float FillSlack = 2.0f;
// A pixel at least this opaque is part of the picture.
constexpr int OpaqueAlpha = 128;
// No more of an object the idea needs than this lies under a HUD button.
constexpr float UnderButtonMost = 0.25f;

// Pictures drawn on bodies they are not meant to fill, and why.
const std::map<std::string, const char*> FillExempt{
    {"chapter5/McFlyBody", "a creature: its legs and wings reach past the circle it bumps with"},
};

// Levels with an object the idea needs under a HUD button, by bucket.
const Exemptions UnderButtonExempt{
};

// The opaque part of an atlas frame, in fractions of the frame from its top left.
struct Opaque {
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 1.0f;
    float Bottom = 1.0f;
    bool Any = false;
};

// The base atlases of the generated content, read once, frame by frame as asked.
class BaseAtlases {
public:
    // "group/name" as the sprite's data names it; none when the atlas has no such frame.
    std::optional<Opaque> Frame(const std::string& name) {
        const std::size_t slash = name.find('/');
        if (slash == std::string::npos)
            return std::nullopt;
        const std::string group = name.substr(0, slash);
        Atlas& atlas = Load(group);
        const auto found = atlas.Frames.find(name.substr(slash + 1) + ".png");
        if (found == atlas.Frames.end() || atlas.Pixels.empty())
            return std::nullopt;
        const auto [x, y, w, h] = found->second;
        Opaque opaque;
        int left = w, right = -1, top = h, bottom = -1;
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column)
                if (atlas.Pixels[(static_cast<std::size_t>(y + row) * atlas.Width + static_cast<std::size_t>(x + column)) * 4 + 3] >=
                    OpaqueAlpha) {
                    left = std::min(left, column);
                    right = std::max(right, column);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        if (right < 0)
            return opaque;
        opaque.Any = true;
        opaque.Left = static_cast<float>(left) / static_cast<float>(w);
        opaque.Right = static_cast<float>(right + 1) / static_cast<float>(w);
        opaque.Top = static_cast<float>(top) / static_cast<float>(h);
        opaque.Bottom = static_cast<float>(bottom + 1) / static_cast<float>(h);
        return opaque;
    }

private:
    struct Atlas {
        std::map<std::string, std::array<int, 4>> Frames;
        std::vector<unsigned char> Pixels;
        std::size_t Width = 0;
    };

    Atlas& Load(const std::string& group) {
        auto found = atlases_.find(group);
        if (found != atlases_.end())
            return found->second;
        Atlas& atlas = atlases_[group];
        const fs::path folder = fs::path(LUMBRIX_BUILD_DIR) / "Assets" / "Content" / "Graphics" / group;
        std::ifstream json(folder / (group + ".json"));
        if (!json)
            return atlas;
        const nlohmann::json data = nlohmann::json::parse(json);
        // The frames are a list with their names, or a table by name.
        const nlohmann::json& frames = data.at("frames");
        for (auto it = frames.begin(); it != frames.end(); ++it) {
            const nlohmann::json& rect = it->at("frame");
            const std::string key = frames.is_array() ? it->at("filename").get<std::string>() : it.key();
            atlas.Frames[key] = {rect.at("x").get<int>(), rect.at("y").get<int>(), rect.at("w").get<int>(),
                                 rect.at("h").get<int>()};
        }
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load((folder / (group + ".png")).string().c_str(), &width, &height, &channels, 4);
        if (pixels != nullptr) {
            atlas.Pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
            atlas.Width = static_cast<std::size_t>(width);
            stbi_image_free(pixels);
        }
        return atlas;
    }

    std::map<std::string, Atlas> atlases_;
};

// A box in level pixels.
struct LevelBox {
    float Left = 0.0f, Bottom = 0.0f, Right = 0.0f, Top = 0.0f;
    bool None = true;
    void Add(Vector2 p) {
        if (None) {
            Left = Right = p.X;
            Bottom = Top = p.Y;
            None = false;
            return;
        }
        Left = std::min(Left, p.X);
        Right = std::max(Right, p.X);
        Bottom = std::min(Bottom, p.Y);
        Top = std::max(Top, p.Y);
    }
    float Area() const { return None ? 0.0f : (Right - Left) * (Top - Bottom); }
};

// The level built in a window of the bucket's shape, its first frame run.
std::unique_ptr<LevelHarness> Built(const BucketFile& level) {
    LevelHarness::Options options;
    options.File = PackBuilt(level.File, level.Bucket).string();
    options.BaseFolder = LUMBRIX_BUILD_DIR;
    const auto window = LevelRun::BucketWindow(BucketName(level.Bucket));
    options.Width = window->first;
    options.Height = window->second;
    auto harness = std::make_unique<LevelHarness>(options);
    DiagnosticTrace::SetSink([](const std::string&) {});
    harness->Load();
    harness->Step();
    DiagnosticTrace::SetSink({});
    return harness;
}

// The solid shapes of the body (sensors feel, they are not stood on or seen as the thing), level
// pixels; none for a body of sensors only.
LevelBox SolidBounds(const b2Body& body) {
    LevelBox box;
    const float unit = Box2DConfig::DefaultConfig().Scale;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        if (fixture->IsSensor())
            continue;
        for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            b2AABB aabb;
            fixture->GetShape()->ComputeAABB(&aabb, body.GetTransform(), child);
            // A polygon's skin is not drawn.
            const float skin = fixture->GetShape()->GetType() == b2Shape::e_polygon ? b2_polygonRadius : 0.0f;
            box.Add(Vector2(aabb.lowerBound.x + skin, aabb.lowerBound.y + skin) / unit);
            box.Add(Vector2(aabb.upperBound.x - skin, aabb.upperBound.y - skin) / unit);
        }
    }
    return box;
}

// Where the opaque part of the sprite's frame is drawn, in level pixels.
LevelBox DrawnBounds(tarvel2d::Sprite& sprite, const Opaque& opaque, tarvel2d::Node& content) {
    LevelBox box;
    sprite.RefreshParentTransformations();
    const tarvel2d::VisualState* state = sprite.GetVisualState();
    if (state == nullptr)
        return box;
    // As the sprite's quad lays its frame out: texture fractions (u from the left, v from the top)
    // at (u W - anchor x, v H - anchor y) times the axis, through the global matrix.
    const Vector2 size = sprite.Size();
    const Vector2 anchor = sprite.GetCurrentAnchor();
    for (const float u : {opaque.Left, opaque.Right})
        for (const float v : {opaque.Top, opaque.Bottom}) {
            const Vector2 local = Vector2((u * size.X - anchor.X) * state->Axis.X, (v * size.Y - anchor.Y) * state->Axis.Y);
            const Vector2 screen = tarvel2d::Matrix4x4::Transform(local, state->GlobalMatrix);
            box.Add(content.GlobalToLocal(screen, true));
        }
    return box;
}

std::string Pixels(float value) {
    return std::to_string(std::lround(value));
}

// What of the body's bounds the picture leaves out or overdraws, edge by edge, beyond the slack.
std::string FillMismatch(const LevelBox& body, const LevelBox& drawn) {
    std::string out;
    const auto edge = [&](const char* name, float bodyEdge, float drawnEdge, float outward) {
        const float off = (drawnEdge - bodyEdge) * outward;
        if (std::abs(off) > FillSlack)
            out += std::string(" ") + name + " " + (off < 0.0f ? "short by " : "over by ") + Pixels(std::abs(off)) + " px";
    };
    edge("left", body.Left, drawn.Left, -1.0f);
    edge("right", body.Right, drawn.Right, 1.0f);
    edge("bottom", body.Bottom, drawn.Bottom, -1.0f);
    edge("top", body.Top, drawn.Top, 1.0f);
    return out;
}

std::string ItemName(const BodyClip& object) {
    return ItemValues::String(*object.Config(), "id").value_or("?");
}

TEST(ArtFillCheckTest, APictureShortOrOverItsBodyIsToldEdgeByEdge) {
    const LevelBox body{0, 0, 100, 40, false};
    EXPECT_EQ(FillMismatch(body, {0.5f, -1.5f, 101, 40, false}), "");
    EXPECT_EQ(FillMismatch(body, {0, 4, 100, 36, false}), " bottom short by 4 px top short by 4 px");
    EXPECT_EQ(FillMismatch(body, {-3, 0, 100, 40, false}), " left over by 3 px");
}

// A chapter's levels in the levels folder: each body drawn by one frame fills its bounds.
class ArtFillCheck : public testing::TestWithParam<int> {};

TEST_P(ArtFillCheck, EveryBodysPictureCoversItsBodyAndNoMore) {
    static BaseAtlases atlases;
    std::vector<int> files;
    if (GetParam() < LevelTable::ChapterCount) {
        for (const int file : LevelTable::Files()[static_cast<std::size_t>(GetParam())])
            if (file >= 0 && fs::exists(PackSource(file)))
                files.push_back(file);
    } else {
        files.push_back(LevelTable::FinalLevelFile);
    }
    for (const int file : files) {
        const std::unique_ptr<LevelHarness> harness = Built({"", file});
        LumbrixGame& level = harness->Level();
        std::string failures;
        for (const std::shared_ptr<BodyClip>& object : level.Builder()->MadeObjects()) {
            auto* sprite = dynamic_cast<tarvel2d::Sprite*>(object->Clip().get());
            if (object->Body() == nullptr || sprite == nullptr || !sprite->SpriteData() || !sprite->Visible())
                continue;
            const std::string name = sprite->SpriteData()->Name();
            const LevelBox body = SolidBounds(*object->Body());
            if (body.None)
                continue;
            const std::optional<Opaque> opaque = atlases.Frame(name);
            ASSERT_TRUE(opaque.has_value()) << name << " is no frame of the base atlases";
            if (FillExempt.contains(name))
                continue;
            const std::string mismatch =
                opaque->Any ? FillMismatch(body, DrawnBounds(*sprite, *opaque, *level.ContentNode())) : " nothing drawn";
            if (!mismatch.empty())
                failures += " `" + ItemName(*object) + "` (" + name + "):" + mismatch + ";";
        }
        EXPECT_TRUE(failures.empty()) << "level " << file << ":" << failures;
    }
}

// The objects a level's idea needs: those of the kinds its idea line names, the hero and the exit.
bool IdeaNeeds(const BodyClip& object, const std::set<std::string>& classes, const std::map<std::string, std::string>& items) {
    const std::string id = ItemName(object);
    const std::string type = OwnerClass(id, items);
    return classes.contains(type) || type == "HeroBodyClip" || type == "EndLevelBodyClip";
}

// A chapter's levels in a bucket: no object a level's idea needs lies more than a quarter under a
// HUD button as it starts.
struct BucketChapter {
    std::string Bucket;
    int Chapter = 0;
};

void PrintTo(const BucketChapter& chapter, std::ostream* out) {
    *out << BucketName(chapter.Bucket) << " chapter" << chapter.Chapter;
}

std::string UnderButtonFailures(const BucketFile& level) {
    const std::string source = ReadAll(PackSource(level.File));
    const std::string idea = DocIdea(source);
    std::set<std::string> classes = IdeaKindClasses(IdeaKindWords(idea));
    for (const auto& [word, kinds] : IdeaHazards())
        if (std::regex_search(idea, std::regex("\\b" + word + "s?\\b", std::regex::icase)))
            classes.insert(kinds.begin(), kinds.end());
    const std::map<std::string, std::string> items = ItemClasses(source);
    const std::unique_ptr<LevelHarness> harness = Built(level);
    LumbrixGame& game = harness->Level();
    std::vector<ScreenBox> buttons;
    for (const std::shared_ptr<Button>& button : {game.Hud().PauseButton(), game.Hud().RestartButton()})
        if (button && button->Visible())
            buttons.push_back(ScreenBox::Of(*button));
    std::string failures;
    for (const std::shared_ptr<BodyClip>& object : game.Builder()->MadeObjects()) {
        if (!IdeaNeeds(*object, classes, items))
            continue;
        // What is drawn of it, or where its body is when its view is hidden (the exit shows sparks).
        ScreenBox drawn;
        if (object->Clip() && object->Clip()->Visible())
            drawn = ScreenBox::Of(*object->Clip());
        else if (object->Body() != nullptr)
            drawn = ScreenBox::OfBody(*object->Body(), *game.ContentNode());
        if (drawn.Empty())
            continue;
        const float area = (drawn.Right - drawn.Left) * (drawn.Top - drawn.Bottom);
        float under = 0.0f;
        for (const ScreenBox& button : buttons) {
            const float w = std::min(drawn.Right, button.Right) - std::max(drawn.Left, button.Left);
            const float h = std::min(drawn.Top, button.Top) - std::max(drawn.Bottom, button.Bottom);
            if (w > 0.0f && h > 0.0f)
                under += w * h;
        }
        if (under > UnderButtonMost * area)
            failures += " `" + ItemName(*object) + "` lies " + std::to_string(std::lround(100.0f * under / area)) +
                        " % under the HUD buttons;";
    }
    return failures;
}

class UnderButtonCheck : public testing::TestWithParam<BucketChapter> {};

TEST_P(UnderButtonCheck, NoObjectTheIdeaNeedsLiesUnderAHudButton) {
    const BucketChapter chapter = GetParam();
    for (const int file : LevelTable::Files()[static_cast<std::size_t>(chapter.Chapter)])
        if (file >= 0 && fs::exists(PackSource(file)))
            ExpectAsTabled(UnderButtonExempt, BucketFile{chapter.Bucket, file},
                           UnderButtonFailures({chapter.Bucket, file}));
}

std::vector<int> ArtChapters() {
    std::vector<int> chapters;
    for (int chapter = 0; chapter <= LevelTable::ChapterCount; ++chapter)
        chapters.push_back(chapter);
    return chapters;
}

INSTANTIATE_TEST_SUITE_P(Pack, ArtFillCheck, testing::ValuesIn(ArtChapters()),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param < LevelTable::ChapterCount ? "chapter" + std::to_string(info.param)
                                                                          : std::string("final");
                         });

std::vector<BucketChapter> BucketChapters(const std::string& bucket) {
    std::vector<BucketChapter> chapters;
    for (int chapter = 0; chapter < LevelTable::ChapterCount; ++chapter)
        chapters.push_back({bucket, chapter});
    return chapters;
}

const auto ChapterName = [](const testing::TestParamInfo<BucketChapter>& info) {
    return "chapter" + std::to_string(info.param.Chapter);
};
INSTANTIATE_TEST_SUITE_P(Pack, UnderButtonCheck, testing::ValuesIn(BucketChapters("")), ChapterName);
INSTANTIATE_TEST_SUITE_P(16X9, UnderButtonCheck, testing::ValuesIn(BucketChapters("16X9")), ChapterName);
INSTANTIATE_TEST_SUITE_P(4X3, UnderButtonCheck, testing::ValuesIn(BucketChapters("4X3")), ChapterName);

} // namespace
} // namespace lumbrix::test::pack
