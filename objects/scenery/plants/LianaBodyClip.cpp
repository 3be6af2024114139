/*
 * Draws a liana as a swaying strip over its data's world points. The constructor only reads the
 * width. Init must run on a shared-owned object: it copies the rest points into shared LianaPoints
 * and gives each inner point a random direction and changer. It then adds a LianaSprite to the
 * content node, registers as a foreground and logs. Each update re-reads the rest points, pushes
 * the inner points along their directions and refreshes the sprite.
 */
#include "objects/scenery/plants/LianaBodyClip.h"

#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/scenery/plants/LianaData.h"
#include "objects/scenery/plants/LianaSprite.h"
#include "world/scene/LevelRegistry.h"

#include <cmath>

namespace lumbrix {

namespace {

float LianaRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

std::string LianaName(const BodyClip& object) {
    if (auto id = ItemValues::String(*object.Config(), "id"))
        return *id;
    return "?";
}

} // namespace

LianaBodyClip::LianaBodyClip(LevelBuilderBase* builder, std::shared_ptr<LianaData> liana,
                             std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, nullptr, std::move(view), std::move(config)), liana_(std::move(liana)),
      points_(std::make_shared<LianaPoints>()) {
    // Level files store the member "width" under "Width".
    for (const char* key : {"Width", "width"}) {
        // "Width" is tried first, so it wins when both keys exist. With neither key, the default
        // width stays.
        if (Config()->ContainsKey(key)) {
            widthPixels_ = Config()->GetFloat(key);
            break;
        }
    }
}

void LianaBodyClip::Init() {
    // With no liana, sprite_ stays null and Update returns at once.
    if (!liana_)
        return;
    liana_->WorldPoints(rest_);
    points_->MutablePoints() = rest_;
    // The two end points never sway: 5 points give 3 sways, and fewer than 2 give none.
    const std::size_t inner = rest_.size() >= 2 ? rest_.size() - 2 : 0;
    sways_.reserve(inner);
    for (std::size_t i = 0; i < inner; ++i) {
        // Three draws for the changer, in the order its bounds and speed are given.
        const float angle = LianaRandom() * tarvel2d::Maths::Pi / 3.0f - tarvel2d::Maths::Pi / 6.0f;
        const float from = -(0.1f + 0.4f * LianaRandom());
        const float to = 0.1f + 0.4f * LianaRandom();
        const float speed = 0.01f + 0.01f * LianaRandom();
        sways_.push_back({angle, tarvel2d::CosChanger(from, to, speed)});
    }
    // The sprite holds the same LianaPoints, so what Update writes there is what it draws after
    // Refresh.
    sprite_ = std::make_shared<LianaSprite>(points_, tarvel2d::Color(50, 50, 50, 255), widthPixels_);
    view_ = sprite_;
    Game().ContentNode()->AddChild(sprite_, Layer);
    // Registering lets the level call Update for this liana each frame.
    Game().Registry().AddForeground(shared_from_this());

    // The anchor is named by its object's "id" ("?" without one). It stays "ground" when there is
    // no anchor body or no object on it.
    std::string who = "ground";
    if (b2Body* anchor = liana_->AnchorBody()) {
        if (std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(anchor))
            who = LianaName(*object);
    }
    Game().LogEvent("liana " + LianaName(*this) + " hangs from " + who + " with " +
                    std::to_string(rest_.size()) + " points");
}

void LianaBodyClip::Update(float dt) {
    if (!sprite_)
        return;
    liana_->WorldPoints(rest_);
    std::vector<tarvel2d::Vector2>& points = points_->MutablePoints();
    // The strip needs a constant point count, so a frame with a changed count is skipped and the
    // old points stay drawn.
    if (points.size() != rest_.size())
        return;
    // Sways are added to fresh rest points each frame, so offsets never accumulate.
    points = rest_;
    for (std::size_t i = 0; i < sways_.size() && i + 1 < points.size(); ++i) {
        Sway& sway = sways_[i];
        sway.Changer.Update(dt);
        const float value = sway.Changer.Value();
        // Sway i moves point i + 1. For example, a value of 0.3 at angle 0 shifts that point 0.3
        // physics units along x.
        points[i + 1] += tarvel2d::Vector2(value * std::cos(sway.Angle), value * std::sin(sway.Angle));
    }
    sprite_->Refresh();
}

} // namespace lumbrix
