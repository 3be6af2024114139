/*
 * Reads a level's "backgrounds" list and turns each entry into a clip node placed in the chapter's
 * way. ProcessList walks the entries and prefixes any error with the entry's name. ProcessItem
 * builds one node, then positions, scales, rotates and colours it and hands it to the caller's
 * Place function; an entry whose config names a type also gets a BackgroundFactory object kept in
 * objects_. Update ticks those objects each frame. FitNewFriendBackground, with ExactCosSin,
 * computes the cover-the-view placement used in the new-friend chapter.
 */
#include "level/LevelBackgrounds.h"

#include "config/ChapterStyle.h"
#include "config/LumbrixConfig.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "content/levels/LevelValue.h"
#include "engine/scene/Sprite.h"
#include "engine/util/ColorExtensions.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "world/BackgroundBase.h"
#include "world/BackgroundFactory.h"
#include "world/LevelScene.h"
#include "world/builder/ItemValues.h"

#include <cmath>
#include <optional>
#include <string>

namespace lumbrix {

using namespace tarvel2d;

namespace backgrounds {

// cos and sin, exact at the quarter turns.
void ExactCosSin(float angle, float& c, float& s) {
    // About 0.001 degrees in radians; an angle this close to a quarter turn snaps to it.
    constexpr float Tolerance = 1.745e-5f;
    // The angle is brought into one turn so that negative angles and whole turns can be compared
    // with the table; for example, −π/2 becomes 3π/2 and gives cos 0, sin −1.
    const float turned = Maths::ModPositive(angle, 2.0f * Maths::Pi);
    // 2π is listed as well, so an angle just under a full turn also snaps to cos 1, sin 0.
    const float quarters[] = {0.0f, Maths::Pi / 2.0f, Maths::Pi, 3.0f * Maths::Pi / 2.0f, 2.0f * Maths::Pi};
    const float exactCos[] = {1.0f, 0.0f, -1.0f, 0.0f, 1.0f};
    const float exactSin[] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        if (std::abs(turned - quarters[i]) < Tolerance) {
            c = exactCos[i];
            s = exactSin[i];
            return;
        }
    }
    // Any other angle uses the library's cos and sin of the unreduced angle.
    c = std::cos(angle);
    s = std::sin(angle);
}

} // namespace backgrounds

void LevelBackgrounds::ProcessList(const Hashtable& levelProperties, const Place& place) {
    // When AsList yields null, the whole level is rejected rather than built without backgrounds.
    const std::shared_ptr<LevelList> items = AsList(levelProperties.GetObject("backgrounds", true));
    if (!items)
        throw InvalidCastException(ItemValues::Where("backgrounds") + " is not a list.");
    for (std::size_t i = 0; i < items->size(); ++i) {
        // The names are zero-based, so the third entry is called "Background #2".
        const std::string name = "Background #" + std::to_string(i);
        const std::shared_ptr<Hashtable> item = ItemValues::TableEntry((*items)[i], name);
        try {
            ProcessItem(*item, place);
        } catch (...) {
            ItemValues::RethrowNamed(name + ": ");
        }
    }
}

void LevelBackgrounds::ProcessItem(const Hashtable& item, const Place& place) {
    const int32_t chapter = level_.ChapterIndex();
    const LevelValue typeValue = item.GetObject("type", false);
    const std::string* type = AsString(typeValue);
    if (type == nullptr)
        throw InvalidDataException(ItemValues::Where("type") + ": a background names its clip.");
    std::shared_ptr<Node> node = ClipCatalog::Create(*type);
    const std::shared_ptr<Hashtable> config = ItemValues::Table(item, "config");

    Vector2 position = ItemValues::Point(item, "position");
    const Vector2 scale = ItemValues::Point(item, "scale");
    // Outside the new-friend chapter, y is rebased against a 640-high screen: a level 1000 high
    // with position.Y 900 gives 640 + 900 − 1000 = 540.
    if (chapter != Chapters::NewFriend)
        position.Y = 640.0f + position.Y - level_.LevelSize().Y;
    node->SetPosition(position);
    // A missing initialScale counts as 1, and the given scale is divided by it.
    const float initialScale = item.ContainsKey("initialScale") ? item.GetFloat("initialScale") : 1.0f;
    // Zero, infinity and NaN are rejected before the division; scale (2, 2) with initialScale 4
    // gives (0.5, 0.5).
    if (initialScale == 0.0f || !std::isfinite(initialScale))
        throw InvalidDataException(ItemValues::Where("initialScale") + ": a scale other than 0.");
    node->SetScaleVec({scale.X / initialScale, scale.Y / initialScale});
    // The data's rotation is in degrees and its sign is flipped on conversion.
    float rotation = Maths::Radians(-item.GetFloat("rotation"));

    auto* sprite = dynamic_cast<Sprite*>(node.get());
    // Only sprites are refitted here. The view rectangle is the root's size in the content node's
    // unscaled coordinates, starting where the content's offset puts the root's corner.
    if (chapter == Chapters::NewFriend && sprite != nullptr) {
        const std::shared_ptr<Node>& content = level_.ContentNode();
        const Vector2 contentScale = content->ScaleVec();
        // For example, content at x −100 scaled 0.5 makes the visible area start at x 200 in
        // content coordinates.
        const Vector2 origin(-content->X() / contentScale.X, -content->Y() / contentScale.Y);
        const Vector2 view(LumbrixConfig::RootSize().X / contentScale.X,
                           LumbrixConfig::RootSize().Y / contentScale.Y);
        const auto [fitPosition, fitScale] = FitNewFriendBackground(sprite->Size(), sprite->Anchor(),
                                                                    node->ScaleVec(), origin, view, rotation);
        node->SetPosition(fitPosition);
        node->SetScaleVec(fitScale);
    }
    // Bonus backgrounds lose their rotation. A sprite with a width is scaled uniformly so that its
    // width becomes about 1066.67, replacing the scale set above: a 533.33-wide sprite gets k = 2.
    if (chapter == Chapters::Bonus) {
        rotation = 0.0f;
        if (sprite != nullptr && sprite->Size().X > 0.0f) {
            const float k = 1066.6666f / sprite->Size().X;
            node->SetScaleVec({k, k});
        }
    }
    node->SetRotation(rotation);

    // A colour key whose value is not a string is ignored.
    if (config->ContainsKey("color")) {
        if (auto color = ItemValues::String(*config, "color"))
            node->SetColor(ColorExtensions::ToColor(*color));
    }

    // Foreground items go into the content at layer 10. In black chapters the config may choose
    // the background layer's z, with −10 as the default; otherwise the z is 0. Every node goes
    // through place so that a failed build can remove it.
    if (config->ContainsKey("foreground"))
        place(node, *level_.ContentNode(), 10);
    else if (level_.IsBlack())
        place(node, *level_.BackgroundLayer(), config->ContainsKey("z") ? config->GetInt("z") : -10);
    else
        place(node, *level_.BackgroundLayer(), 0);

    // The node keeps its place whatever the factory makes; a type that is not a string passes an
    // empty optional and logs "background " with nothing after it.
    if (config->ContainsKey("type")) {
        const std::optional<std::string> kind = ItemValues::String(*config, "type");
        objects_.push_back(BackgroundFactory::Create(kind, node, config, level_));
        level_.LogEvent("background " + kind.value_or(""));
    }
}

void LevelBackgrounds::Update(float dt) {
    // A copy is iterated so that a background which changes objects_ during its Update does not
    // disturb the loop.
    const std::vector<std::shared_ptr<BackgroundBase>> objects = objects_;
    for (const auto& background : objects)
        background->Update(dt);
}

std::pair<Vector2, Vector2> LevelBackgrounds::FitNewFriendBackground(Vector2 size, Vector2 anchor, Vector2 scale,
                                                                     Vector2 viewOrigin, Vector2 viewSize,
                                                                     float rotation) {
    float c = 0.0f;
    float s = 0.0f;
    // Snapped values keep a whole quarter turn from leaving tiny residues in the bounding box
    // below.
    backgrounds::ExactCosSin(rotation, c, s);
    const float ac = std::abs(c);
    const float as = std::abs(s);
    // This is the view's bounding box under the rotation: at a quarter turn the width and height
    // swap, so a 960×640 view needs 640×960 covered.
    const Vector2 view(viewSize.X * ac + viewSize.Y * as, viewSize.X * as + viewSize.Y * ac);
    const float sx = std::abs(size.X * scale.X);
    const float sy = std::abs(size.Y * scale.Y);
    // A side of no size cannot be stretched to cover anything.
    float k = 0.0f;
    // The larger of the two ratios covers both sides: a 100×50 sprite at scale 1 in a 960×640 view
    // gives k = max(9.6, 12.8) = 12.8.
    if (sx > 0.0f)
        k = view.X / sx;
    if (sy > 0.0f)
        k = std::max(k, view.Y / sy);
    // When both sides have no size, or the ratio is infinite or NaN, the scale is left unchanged.
    if (!(k > 0.0f) || !std::isfinite(k))
        k = 1.0f;
    const Vector2 newScale = scale * k;
    // This is the offset from the anchor to the sprite's centre in scaled pixels; anchor x 0,
    // width 100 and new scale 2 put the centre 100 to the right.
    const Vector2 offset((0.5f - anchor.X) * size.X * newScale.X, (anchor.Y - 0.5f) * size.Y * newScale.Y);
    // The offset is turned by the rotation, so subtracting it from the view's centre lands the
    // sprite's centre on the view's centre.
    const Vector2 turned(offset.X * c - offset.Y * s, offset.Y * c + offset.X * s);
    return {viewOrigin + viewSize / 2.0f - turned, newScale};
}

} // namespace lumbrix
