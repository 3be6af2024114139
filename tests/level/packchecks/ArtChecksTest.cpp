// The pack's pictures as a player sees them on its bodies: every body that draws a picture of one
// frame (a block, a stone, a platform, the hero) shows its whole body and no more, the picture's
// opaque rectangle on the body's bounds within 2 level pixels (the 5:3 screen's scale, where a
// level pixel is a pixel of the base atlas); no object the level's idea needs lies under a HUD
// button, in any folder; nothing a finger works (an eye, a knob, a rope's or band's end, a spring,
// a sucker, the balloon) lies more than a quarter under scenery drawn over it; the level's floor
// reaches the bottom of the picture, or stands on something drawn, in the tallest window of each
// folder; the hero's contact shadow lies under it; and the bridge card pictures the pull that
// follows the bridge in the first bridge level. The frames are read from the base atlases
// the generator wrote, the levels are built as the game builds them. Each has a table of what it
// still exempts, and why.

#include "tests/level/pack/LevelsDoc.h"
#include "tests/level/packchecks/IdeaKinds.h"
#include "tests/level/packchecks/PackChecks.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"
#include "game/headless/LevelHarness.h"
#include "level/LumbrixGame.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/eyes/MonsterEye.h"
#include "objects/exits/EndLevelBodyClip.h"
#include "objects/exits/EnergyBodyClip.h"
#include "objects/flies/FlyBodyClip.h"
#include "objects/hero/HeroBodyClip.h"
#include "objects/hints/HintBase.h"
#include "objects/hints/ScreenBox.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "objects/ropes/SnotBodyClip.h"
#include "objects/ropes/SnotBodyClipBase.h"
#include "objects/ropes/SnotEye.h"
#include "objects/teleports/TeleportBodyClip.h"
#include "widgets/Button.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IPlasticinePart.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelRegistry.h"
#include "world/BodyClip.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "world/physics/Box2DConfig.h"
#include "world/scene/LevelHud.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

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

// No more of what a finger works than this lies under scenery drawn over it.
constexpr float UnderPictureMost = 0.25f;
// Ground whose foot lies this near the level's bottom edge (level pixels) is the level's floor.
constexpr float FloorReach = 40.0f;
// No more of the columns under a floor than this show background down to the picture's bottom: a
// stone drawn under a ground is rounded at its flanks, and its middle carries it.
constexpr float FloorOpenMost = 0.5f;

// Levels with something a finger works under scenery, by bucket.
const Exemptions UnderPictureExempt{
};

constexpr const char* PointyLedges =
    "rock ledges whose copies drawn below are as pointy as their pictures: their flanks leave background beside a ledge's foot";
constexpr const char* NarrowGround = "a narrow ground whose stone below is rounded under most of its foot";

// Levels whose floor stops over the picture's bottom with nothing drawn under it, by bucket.
const Exemptions FloorExempt{
    {"",
     {
         {97, PointyLedges},
         {98, PointyLedges},
         {99, PointyLedges},
         {101, PointyLedges},
         {102, PointyLedges},
         {103, PointyLedges},
         {108, PointyLedges},
         {109, PointyLedges},
         {110, PointyLedges},
         {111, PointyLedges},
         {113, PointyLedges},
         {116, PointyLedges},
         {128, NarrowGround},
     }},
    {"16X9",
     {
         {98, PointyLedges},
         {99, PointyLedges},
         {101, PointyLedges},
         {102, PointyLedges},
         {107, PointyLedges},
         {108, PointyLedges},
         {109, PointyLedges},
         {110, PointyLedges},
         {111, PointyLedges},
         {112, PointyLedges},
         {113, PointyLedges},
         {116, PointyLedges},
         {128, NarrowGround},
     }},
    {"4X3",
     {
         {97, PointyLedges},
         {98, PointyLedges},
         {99, PointyLedges},
         {101, PointyLedges},
         {102, PointyLedges},
         {103, PointyLedges},
         {108, PointyLedges},
         {109, PointyLedges},
         {110, PointyLedges},
         {111, PointyLedges},
         {113, PointyLedges},
         {116, PointyLedges},
         {128, NarrowGround},
     }},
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

    // The alpha of the frame at a fraction of it from its top left (0 outside it); none when the
    // base atlases have no such frame.
    struct Alphas {
        const std::vector<unsigned char>* Pixels = nullptr;
        std::size_t Width = 0;
        std::array<int, 4> Rect{};
        int At(float u, float v) const {
            if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                return 0;
            const auto column = static_cast<std::size_t>(Rect[0] + static_cast<int>(u * static_cast<float>(Rect[2])));
            const auto row = static_cast<std::size_t>(Rect[1] + static_cast<int>(v * static_cast<float>(Rect[3])));
            return (*Pixels)[(row * Width + column) * 4 + 3];
        }
    };
    std::optional<Alphas> FrameAlphas(const std::string& name) {
        const std::size_t slash = name.find('/');
        if (slash == std::string::npos)
            return std::nullopt;
        Atlas& atlas = Load(name.substr(0, slash));
        const auto found = atlas.Frames.find(name.substr(slash + 1) + ".png");
        // A frame on a page of its own is not on the atlas's image.
        if (found == atlas.Frames.end() || atlas.Pixels.empty() || atlas.Paged.contains(found->first))
            return std::nullopt;
        return Alphas{&atlas.Pixels, atlas.Width, found->second};
    }

private:
    struct Atlas {
        std::map<std::string, std::array<int, 4>> Frames;
        std::set<std::string> Paged;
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
            if (it->contains("image"))
                atlas.Paged.insert(key);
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
    void Add(const LevelBox& other) {
        if (!other.None) {
            Add(Vector2(other.Left, other.Bottom));
            Add(Vector2(other.Right, other.Top));
        }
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

// The level's content as it is drawn: its sprites in the order they are drawn (a node's children of
// negative layers before it, the others after, as Node::DrawWithChildren), each with where its frame
// lies in level pixels and how opaque its branch draws it. A branch under a node of `playing` (what
// moves or is played with) is no scenery; the backgrounds' layer is left out.
struct DrawnSprite {
    tarvel2d::Sprite* Sprite = nullptr;
    std::string Name;
    BaseAtlases::Alphas Alphas;
    float Opacity = 1.0f;
    bool Scenery = true;
    // The frame's top left corner and its edges (u along the width, v down the height), level pixels.
    Vector2 Origin, U, V;
    LevelBox Bounds;

    // Whether the frame draws the point (level pixels) at least half opaque.
    bool Covers(Vector2 p) const {
        if (p.X < Bounds.Left || p.X > Bounds.Right || p.Y < Bounds.Bottom || p.Y > Bounds.Top)
            return false;
        const Vector2 d = p - Origin;
        const float det = U.X * V.Y - U.Y * V.X;
        if (std::abs(det) < 1e-6f)
            return false;
        const float u = (d.X * V.Y - d.Y * V.X) / det;
        const float v = (U.X * d.Y - U.Y * d.X) / det;
        return static_cast<float>(Alphas.At(u, v)) * Opacity >= static_cast<float>(OpaqueAlpha);
    }
};

struct DrawOrder {
    std::vector<DrawnSprite> Sprites;
    // For each node drawn, how many sprites have been drawn once its branch is.
    std::map<const tarvel2d::Node*, std::size_t> DrawnBy;
};

void Walk(tarvel2d::Node& node, float opacity, bool scenery, const std::set<const tarvel2d::Node*>& playing,
          const tarvel2d::Node* skipped, tarvel2d::Node& content, BaseAtlases& atlases, DrawOrder& order) {
    // Particles (weather, dust, the energies' glow) drift over everything: no picture of the scene.
    if (!node.Visible() || &node == skipped || dynamic_cast<ParticleSystem*>(&node) != nullptr)
        return;
    opacity *= node.OpacityFloat();
    scenery = scenery && !playing.contains(&node);
    const auto& children = node.Children();
    const int count = static_cast<int>(children.Count());
    int i = 0;
    for (; i < count && children[i]->Layer() < 0; ++i)
        Walk(*children[i], opacity, scenery, playing, skipped, content, atlases, order);
    auto* sprite = dynamic_cast<tarvel2d::Sprite*>(&node);
    if (sprite != nullptr && sprite->SpriteData() && opacity > 0.0f) {
        const std::string name = sprite->SpriteData()->Name();
        if (const std::optional<BaseAtlases::Alphas> alphas = atlases.FrameAlphas(name)) {
            sprite->RefreshParentTransformations();
            if (const tarvel2d::VisualState* state = sprite->GetVisualState()) {
                const Vector2 size = sprite->Size();
                const Vector2 anchor = sprite->GetCurrentAnchor();
                const auto at = [&](float u, float v) {
                    const Vector2 local((u * size.X - anchor.X) * state->Axis.X, (v * size.Y - anchor.Y) * state->Axis.Y);
                    return content.GlobalToLocal(tarvel2d::Matrix4x4::Transform(local, state->GlobalMatrix), true);
                };
                DrawnSprite drawn{sprite, name, *alphas, opacity, scenery, at(0, 0), {}, {}, {}};
                drawn.U = at(1, 0) - drawn.Origin;
                drawn.V = at(0, 1) - drawn.Origin;
                for (const Vector2 corner : {drawn.Origin, drawn.Origin + drawn.U, drawn.Origin + drawn.V,
                                             drawn.Origin + drawn.U + drawn.V})
                    drawn.Bounds.Add(corner);
                order.Sprites.push_back(drawn);
            }
        }
    }
    for (; i < count; ++i)
        Walk(*children[i], opacity, scenery, playing, skipped, content, atlases, order);
    order.DrawnBy[&node] = order.Sprites.size();
}

// What moves or is played with: the pictures of objects a finger takes, of dynamic bodies, the
// hero, the exit, energies and teleports (ropes draw in a container of their own).
std::set<const tarvel2d::Node*> PlayingNodes(LumbrixGame& game) {
    std::set<const tarvel2d::Node*> playing;
    for (const std::shared_ptr<BodyClip>& object : game.Builder()->MadeObjects()) {
        const bool moves = object->Body() != nullptr && object->Body()->GetType() == b2_dynamicBody;
        if (dynamic_cast<IClickable*>(object.get()) == nullptr && !moves &&
            dynamic_cast<HeroBodyClip*>(object.get()) == nullptr && dynamic_cast<EndLevelBodyClip*>(object.get()) == nullptr &&
            dynamic_cast<EnergyBodyClip*>(object.get()) == nullptr && dynamic_cast<TeleportBodyClip*>(object.get()) == nullptr)
            continue;
        if (object->Clip())
            playing.insert(object->Clip().get());
        if (auto* rope = dynamic_cast<SnotBodyClipBase*>(object.get()); rope != nullptr && rope->Eye())
            playing.insert(rope->Eye()->Parent() != nullptr ? rope->Eye()->Parent() : rope->Eye().get());
    }
    return playing;
}

DrawOrder ContentDrawOrder(LumbrixGame& game, BaseAtlases& atlases, const std::set<const tarvel2d::Node*>& playing) {
    DrawOrder order;
    tarvel2d::Node& content = *game.ContentNode();
    Walk(content, 1.0f, true, playing, game.BackgroundLayer().get(), content, atlases, order);
    return order;
}

// Points spread over the body's solid shapes (all its shapes when it has none), level pixels.
std::vector<Vector2> BodySamples(const b2Body& body, int across = 12) {
    std::vector<Vector2> points;
    const float unit = Box2DConfig::DefaultConfig().Scale;
    bool solid = false;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        solid = solid || !fixture->IsSensor();
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        if (solid && fixture->IsSensor())
            continue;
        for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            b2AABB aabb;
            fixture->GetShape()->ComputeAABB(&aabb, body.GetTransform(), child);
            for (int i = 0; i < across; ++i)
                for (int j = 0; j < across; ++j) {
                    const b2Vec2 p(aabb.lowerBound.x + (aabb.upperBound.x - aabb.lowerBound.x) * (static_cast<float>(i) + 0.5f) / static_cast<float>(across),
                                   aabb.lowerBound.y + (aabb.upperBound.y - aabb.lowerBound.y) * (static_cast<float>(j) + 0.5f) / static_cast<float>(across));
                    if (fixture->TestPoint(p))
                        points.push_back(Vector2(p.x, p.y) / unit);
                }
        }
    }
    return points;
}

// What a finger works: each body whose object takes touches and is that body's own (a rope's end, its
// eye, a band's parts, a spring, a sucker and its end, a knob, a wheel, the balloon and its tail);
// not hints, ground parts or flies. With the node whose branch draws it.
struct WorkedPart {
    std::string Name;
    const b2Body* Body = nullptr;
    const tarvel2d::Node* Picture = nullptr;
};

std::vector<WorkedPart> WorkedParts(LumbrixGame& game) {
    std::vector<WorkedPart> parts;
    for (b2Body* body = game.Builder()->World().World().GetBodyList(); body != nullptr; body = body->GetNext()) {
        const std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(body);
        if (!object || dynamic_cast<IClickable*>(object.get()) == nullptr ||
            dynamic_cast<HintBase*>(object.get()) != nullptr || dynamic_cast<IPlasticinePart*>(object.get()) != nullptr ||
            dynamic_cast<FlyBodyClip*>(object.get()) != nullptr)
            continue;
        if (object->Body() != body && dynamic_cast<BaloonBodyClip*>(object.get()) == nullptr)
            continue;
        WorkedPart part{"`" + ItemName(*object) + "`", body, object->Clip().get()};
        if (auto* eye = dynamic_cast<SnotEye*>(object.get())) {
            const std::shared_ptr<SnotBodyClip> rope = eye->Rope();
            part.Name = "`" + (rope ? ItemName(*rope) : std::string("?")) + "`'s eye";
            part.Picture = rope && rope->Eye() ? rope->Eye().get() : nullptr;
        } else if (auto* rope = dynamic_cast<SnotBodyClipBase*>(object.get()); rope != nullptr && rope->Eye()) {
            part.Name += "'s end";
            part.Picture = rope->Eye()->Parent();
        }
        parts.push_back(part);
    }
    // A rope's eye takes touches on its start body, which the world knows by the rope or what holds it.
    for (const std::shared_ptr<BodyClip>& object : game.Builder()->MadeObjects()) {
        const auto rope = std::dynamic_pointer_cast<SnotBodyClip>(object);
        if (!rope || !rope->StartEye() || rope->StartEye()->Body() == nullptr || !rope->Eye())
            continue;
        const b2Body* body = rope->StartEye()->Body();
        if (std::none_of(parts.begin(), parts.end(), [&](const WorkedPart& part) { return part.Body == body; }))
            parts.push_back({"`" + ItemName(*rope) + "`'s eye", body, rope->Eye().get()});
    }
    return parts;
}

std::string UnderPictureFailures(const BucketFile& level) {
    static BaseAtlases atlases;
    const std::unique_ptr<LevelHarness> harness = Built(level);
    LumbrixGame& game = harness->Level();
    const DrawOrder order = ContentDrawOrder(game, atlases, PlayingNodes(game));
    std::string failures;
    for (const WorkedPart& part : WorkedParts(game)) {
        auto drawn = order.DrawnBy.find(part.Picture);
        // A closed eye is hidden: the rope's base is drawn there, in the same branch.
        if (drawn == order.DrawnBy.end() && part.Picture != nullptr)
            drawn = order.DrawnBy.find(part.Picture->Parent());
        // Drawn in no branch of the content (nothing to cover).
        if (drawn == order.DrawnBy.end())
            continue;
        const std::vector<Vector2> points = BodySamples(*part.Body);
        if (points.empty())
            continue;
        std::size_t under = 0;
        std::set<std::string> by;
        for (const Vector2 p : points)
            for (std::size_t i = drawn->second; i < order.Sprites.size(); ++i)
                if (order.Sprites[i].Scenery && order.Sprites[i].Covers(p)) {
                    ++under;
                    by.insert(order.Sprites[i].Name);
                    break;
                }
        const float share = static_cast<float>(under) / static_cast<float>(points.size());
        if (share > UnderPictureMost) {
            std::string names;
            for (const std::string& name : by)
                names += (names.empty() ? "" : ", ") + name;
            failures += " " + part.Name + " lies " + std::to_string(std::lround(100.0f * share)) + " % under " + names + ";";
        }
    }
    return failures;
}

class UnderPictureCheck : public testing::TestWithParam<BucketChapter> {};

TEST_P(UnderPictureCheck, NothingAFingerWorksLiesUnderScenery) {
    const BucketChapter chapter = GetParam();
    for (const int file : LevelTable::Files()[static_cast<std::size_t>(chapter.Chapter)])
        if (file >= 0 && fs::exists(PackSource(file)))
            ExpectAsTabled(UnderPictureExempt, BucketFile{chapter.Bucket, file}, UnderPictureFailures({chapter.Bucket, file}));
}

// The window of the bucket's shapes that shows the most below the level: the narrowest a display of
// the bucket may be (a 5:4 one in the 4:3 bucket).
std::pair<int, int> TallestWindow(const std::string& bucket) {
    if (bucket == "4X3")
        return {1280, 1024};
    if (bucket == "16X9")
        return {1740, 1000};
    return {1460, 1000};
}

// A ground as a whole as it is drawn: a plasticine's outline (its ring of segments' surface line,
// level pixels), or a stone's body.
struct Ground {
    std::string Name;
    std::vector<Vector2> Outline;
    const b2Body* Body = nullptr;
    LevelBox Bounds;

    bool Inside(Vector2 p) const {
        if (Body != nullptr) {
            const float unit = Box2DConfig::DefaultConfig().Scale;
            for (const b2Fixture* fixture = Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
                if (!fixture->IsSensor() && fixture->TestPoint(b2Vec2(p.X * unit, p.Y * unit)))
                    return true;
            return false;
        }
        bool in = false;
        for (std::size_t i = 0, j = Outline.size() - 1; i < Outline.size(); j = i++)
            if ((Outline[i].Y > p.Y) != (Outline[j].Y > p.Y) &&
                p.X < (Outline[j].X - Outline[i].X) * (p.Y - Outline[i].Y) / (Outline[j].Y - Outline[i].Y) + Outline[i].X)
                in = !in;
        return in;
    }
};

std::string FloorFailures(const BucketFile& level) {
    static BaseAtlases atlases;
    LevelHarness::Options options;
    options.File = PackBuilt(level.File, level.Bucket).string();
    options.BaseFolder = LUMBRIX_BUILD_DIR;
    std::tie(options.Width, options.Height) = TallestWindow(level.Bucket);
    LevelHarness harness(options);
    DiagnosticTrace::SetSink([](const std::string&) {});
    harness.Load();
    harness.Step();
    DiagnosticTrace::SetSink({});
    LumbrixGame& game = harness.Level();
    tarvel2d::Node& content = *game.ContentNode();
    const DrawOrder order = ContentDrawOrder(game, atlases, {});
    // The picture's bottom edge in level pixels.
    const ScreenBox picture = ScreenBox::Picture(content);
    const float low = std::min(content.GlobalToLocal({picture.Left, picture.Bottom}, true).Y,
                               content.GlobalToLocal({picture.Left, picture.Top}, true).Y);
    std::map<std::string, std::vector<Vector2>> outlines;
    std::set<std::string> stones;
    pugi::xml_document document;
    if (document.load_file(options.File.c_str())) {
        for (const pugi::xpath_node& found : document.select_nodes("//*[config/@type='plasticine']")) {
            std::vector<Vector2>& outline = outlines[found.node().child("config").attribute("id").value()];
            for (const pugi::xml_node point : found.node().child("points").children())
                outline.push_back(Vector2(point.attribute("x").as_float(), point.attribute("y").as_float()) * 30.0f);
        }
        // Ground drawn by a picture: a fixed polygon that is no object of its own, or a stone.
        for (const pugi::xpath_node& found : document.select_nodes("//config[@type='polygon'][@id]")) {
            const std::string clip = found.node().attribute("clipType").value();
            if (!found.node().attribute("dynamic") && (clip.empty() || clip == "StoneBodyClip"))
                stones.insert(found.node().attribute("id").value());
        }
    }
    std::vector<Ground> grounds;
    for (const std::weak_ptr<BodyClip>& weak : game.Registry().Grounds()) {
        const auto plasticine = std::dynamic_pointer_cast<PlasticineBodyClip>(weak.lock());
        if (!plasticine)
            continue;
        Ground ground{ItemName(*plasticine), {}, nullptr, {}};
        // Its outline as the file gives it, which its picture fills (its segments run along the top).
        ground.Outline = outlines[ground.Name];
        if (ground.Outline.size() < 3)
            continue;
        for (const Vector2 p : ground.Outline)
            ground.Bounds.Add(p);
        grounds.push_back(ground);
    }
    // Stones: fixed bodies drawn by a picture that nothing plays with.
    for (const std::shared_ptr<BodyClip>& object : game.Builder()->MadeObjects()) {
        if (object->Body() == nullptr || object->Body()->GetType() != b2_staticBody || !object->Clip() ||
            !object->Clip()->Visible() || dynamic_cast<IClickable*>(object.get()) != nullptr ||
            dynamic_cast<IPlasticinePart*>(object.get()) != nullptr || dynamic_cast<EndLevelBodyClip*>(object.get()) != nullptr ||
            dynamic_cast<EnergyBodyClip*>(object.get()) != nullptr || dynamic_cast<TeleportBodyClip*>(object.get()) != nullptr ||
            dynamic_cast<PlasticineBodyClip*>(object.get()) != nullptr || dynamic_cast<HintBase*>(object.get()) != nullptr)
            continue;
        if (!dynamic_cast<tarvel2d::Sprite*>(object->Clip().get()) || !stones.contains(ItemName(*object)))
            continue;
        grounds.push_back({ItemName(*object), {}, object->Body(), SolidBounds(*object->Body())});
    }
    const auto onGround = [&](Vector2 p) {
        return std::any_of(grounds.begin(), grounds.end(), [&](const Ground& g) { return g.Inside(p); });
    };
    std::string failures;
    for (const Ground& ground : grounds) {
        const LevelBox& box = ground.Bounds;
        // Above the floor's reach it floats by design; reaching the picture's bottom it stands.
        if (box.None || box.Bottom > FloorReach || box.Bottom <= low + 1.0f)
            continue;
        int columns = 0;
        int open = 0;
        float worst = 0.0f;
        for (float x = box.Left + 6.0f; x <= box.Right - 6.0f; x += 6.0f) {
            // The ground's foot in this column, if it stands this low here.
            float foot = -1.0f;
            for (float y = box.Bottom + 1.0f; y <= box.Bottom + FloorReach; y += 2.0f)
                if (ground.Inside({x, y})) {
                    foot = y;
                    break;
                }
            if (foot < 0.0f)
                continue;
            ++columns;
            float gap = 0.0f;
            for (float y = foot - 3.0f; y > low + 1.0f; y -= 3.0f) {
                const Vector2 p(x, y);
                const bool drawn = onGround(p) ||
                                   std::any_of(order.Sprites.begin(), order.Sprites.end(),
                                               [&](const DrawnSprite& sprite) { return sprite.Covers(p); });
                if (!drawn)
                    gap += 3.0f;
            }
            if (gap > 0.0f) {
                ++open;
                worst = std::max(worst, gap);
            }
        }
        if (static_cast<float>(open) > FloorOpenMost * static_cast<float>(columns))
            failures += " `" + ground.Name + "` floats over the picture's bottom (" + Pixels(low) + "): " +
                        std::to_string(open) + " of " + std::to_string(columns) + " columns under it show up to " +
                        Pixels(worst) + " px of background;";
    }
    return failures;
}

class FloorCheck : public testing::TestWithParam<BucketChapter> {};

TEST_P(FloorCheck, TheFloorReachesThePicturesBottomInTheTallestWindow) {
    const BucketChapter chapter = GetParam();
    for (const int file : LevelTable::Files()[static_cast<std::size_t>(chapter.Chapter)])
        if (file >= 0 && fs::exists(PackSource(file)))
            ExpectAsTabled(FloorExempt, BucketFile{chapter.Bucket, file}, FloorFailures({chapter.Bucket, file}));
}

// The hero's contact shadow shows under it, where it touches what it stands on: on the first level
// of each chapter (each style of shadow), once the shadow shows, its picture's middle lies below 80 %
// of the hero's picture's height from its top.
TEST(HeroShadowCheck, TheShadowLiesUnderTheHeroWhereItStands) {
    for (int chapter = 0; chapter < LevelTable::ChapterCount; ++chapter) {
        const int file = LevelTable::Files()[static_cast<std::size_t>(chapter)].front();
        SCOPED_TRACE("level " + std::to_string(file));
        const std::unique_ptr<LevelHarness> harness = Built({"", file});
        LumbrixGame& game = harness->Level();
        const std::shared_ptr<HeroBodyClip> hero = game.Registry().One<HeroBodyClip>();
        ASSERT_NE(hero, nullptr);
        DiagnosticTrace::SetSink([](const std::string&) {});
        while (!(hero->Shadow()->Visible() && hero->Shadow()->OpacityFloat() > 0.5f) && harness->Frame() < 600)
            harness->Step();
        DiagnosticTrace::SetSink({});
        ASSERT_TRUE(hero->Shadow()->Visible()) << "the shadow never shows";
        // Level pixels, y up.
        tarvel2d::Node& content = *game.ContentNode();
        const auto heights = [&](tarvel2d::Node& node) {
            const ScreenBox box = ScreenBox::Of(node);
            const float a = content.GlobalToLocal({box.Left, box.Bottom}, true).Y;
            const float b = content.GlobalToLocal({box.Left, box.Top}, true).Y;
            return std::pair<float, float>{std::min(a, b), std::max(a, b)};
        };
        const auto [heroBottom, heroTop] = heights(*hero->View());
        const auto [shadowBottom, shadowTop] = heights(*hero->Shadow());
        const float middle = (shadowBottom + shadowTop) / 2.0f;
        EXPECT_LT(middle, heroTop - 0.8f * (heroTop - heroBottom))
            << "the shadow's middle lies " << Pixels(heroTop - middle) << " px under the hero's top, which is "
            << Pixels(heroTop - heroBottom) << " px high";
    }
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
INSTANTIATE_TEST_SUITE_P(Pack, UnderPictureCheck, testing::ValuesIn(BucketChapters("")), ChapterName);
INSTANTIATE_TEST_SUITE_P(16X9, UnderPictureCheck, testing::ValuesIn(BucketChapters("16X9")), ChapterName);
INSTANTIATE_TEST_SUITE_P(4X3, UnderPictureCheck, testing::ValuesIn(BucketChapters("4X3")), ChapterName);
INSTANTIATE_TEST_SUITE_P(Pack, FloorCheck, testing::ValuesIn(BucketChapters("")), ChapterName);
INSTANTIATE_TEST_SUITE_P(16X9, FloorCheck, testing::ValuesIn(BucketChapters("16X9")), ChapterName);
INSTANTIATE_TEST_SUITE_P(4X3, FloorCheck, testing::ValuesIn(BucketChapters("4X3")), ChapterName);

// The colour's pixels in a picture: how many, their middle and their highest row (picture pixels).
struct ColourSpot {
    int Count = 0;
    double X = 0.0;
    double Y = 0.0;
    int Top = 0;
};

ColourSpot FindColour(const unsigned char* pixels, int width, int height, int x0, int x1, std::array<int, 3> rgb) {
    ColourSpot spot;
    spot.Top = height;
    for (int y = 0; y < height; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
            if (p[3] < 200 || std::abs(p[0] - rgb[0]) > 12 || std::abs(p[1] - rgb[1]) > 12 || std::abs(p[2] - rgb[2]) > 12)
                continue;
            ++spot.Count;
            spot.X += x;
            spot.Y += y;
            spot.Top = std::min(spot.Top, y);
        }
    if (spot.Count > 0) {
        spot.X /= spot.Count;
        spot.Y /= spot.Count;
    }
    return spot;
}

// The first bridge level needs a second step after the bridge: the ground pulled up close behind the
// resting hero rolls it over its stop. The bridge card pictures that step under the bridge: the hero
// on the dark ground in the card's lower half, the ground's hump just left of it, the stop right of it.
TEST(BridgeCardCheck, TheCardPicturesTheGroundPulledUpBehindTheHeroOverItsStop) {
    for (const char* page : {"chapter5-McBridgeHintView.png", "chapter5_x2-McBridgeHintView.png"}) {
        SCOPED_TRACE(page);
        const fs::path file = fs::path(LUMBRIX_BUILD_DIR) / "Assets" / "Content" / "Graphics" / "chapter5" / page;
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << file;
        const ColourSpot hero = FindColour(pixels, width, height, 0, width, {0x6D, 0xBE, 0x45});
        const ColourSpot stop = FindColour(pixels, width, height, 0, width, {0xA0, 0x76, 0x4A});
        const int heroX = static_cast<int>(hero.X);
        const ColourSpot groundLeft = FindColour(pixels, width, height, 0, heroX, {0x2A, 0x2A, 0x30});
        const ColourSpot groundUnder = FindColour(pixels, width, height, heroX - 1, heroX + 2, {0x2A, 0x2A, 0x30});
        stbi_image_free(pixels);
        ASSERT_GT(hero.Count, 0) << "no hero on the card";
        ASSERT_GT(stop.Count, 0) << "no stop on the card";
        EXPECT_GT(hero.Y, height * 0.5) << "the hero is not in the card's lower half";
        EXPECT_GT(stop.X, hero.X) << "the stop is not right of the hero";
        EXPECT_GT(stop.Y, hero.Y) << "the stop does not stand on the ground beside the hero";
        ASSERT_GT(groundUnder.Count, 0) << "no ground under the hero";
        EXPECT_GT(groundUnder.Top, hero.Y) << "the ground under the hero is not below its middle";
        EXPECT_LT(groundLeft.Top, groundUnder.Top) << "no hump pulled up left of the hero";
    }
}

} // namespace
} // namespace lumbrix::test::pack
