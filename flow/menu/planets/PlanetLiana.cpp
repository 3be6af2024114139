/*
 * A three-point liana whose middle sways along one random direction while its ends stay put.
 * Create builds the node and then calls CreateView, which uses shared_from_this and so must run
 * after make_shared. Each Update moves the middle point by the sway's current value unless frozen,
 * then refreshes the strip.
 */
#include "flow/menu/planets/PlanetLiana.h"

#include "engine/util/Maths.h"
#include "world/physics/Box2DConfig.h"
#include "objects/scenery/plants/LianaSprite.h"

#include <cmath>

namespace lumbrix {

namespace {

float PlanetLianaRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

} // namespace

tarvel2d::CosChanger PlanetLiana::MakeSway() {
    // Ends are drawn separately, so the sway is uneven: low in (-0.5, -0.1], high in [0.1, 0.5),
    // speed in [0.01, 0.02).
    const float low = -(0.1f + 0.4f * PlanetLianaRandom());
    const float high = 0.1f + 0.4f * PlanetLianaRandom();
    const float speed = 0.01f + 0.01f * PlanetLianaRandom();
    return tarvel2d::CosChanger(low, high, speed);
}

PlanetLiana::PlanetLiana(tarvel2d::Vector2 start, tarvel2d::Vector2 middle, tarvel2d::Vector2 end)
    : sway_(0.0f, 0.0f, 0.0f, 0.0f) {
    const float scale = Box2DConfig::DefaultConfig().Scale;
    // Each point is multiplied by the default Box2D scale; Points reports these scaled values.
    points_ = {start * scale, middle * scale, end * scale};
    // Sway offsets are measured from this rest point; only points_[1] ever moves.
    middleRest_ = points_[1];
}

std::shared_ptr<PlanetLiana> PlanetLiana::Create(tarvel2d::Vector2 start, tarvel2d::Vector2 middle,
                                                 tarvel2d::Vector2 end) {
    auto liana = std::make_shared<PlanetLiana>(start, middle, end);
    liana->CreateView();
    return liana;
}

void PlanetLiana::CreateView() {
    // The strip holds the points weakly: this liana owns both.
    view_ =
        std::make_shared<LianaSprite>(std::static_pointer_cast<const PlanetLiana>(shared_from_this()),
                                      tarvel2d::Color(50, 50, 50, 255), 2.0f + 2.0f * PlanetLianaRandom());
    AddChild(view_, 0);
    // The sway direction lies within 30 degrees either side of the x axis.
    swayAngle_ = PlanetLianaRandom() * tarvel2d::Maths::Pi / 3.0f - tarvel2d::Maths::Pi / 6.0f;
    sway_ = MakeSway();
}

void PlanetLiana::ReduceRange() {
    // Both ends halve: a sway from -0.3 to 0.4 becomes -0.15 to 0.2.
    sway_.SetFirstValue(sway_.FirstValue() / 2.0f);
    sway_.SetSecondValue(sway_.SecondValue() / 2.0f);
}

void PlanetLiana::Update(float dt) {
    if (!frozen_) {
        sway_.Update(dt);
        const float v = sway_.Value();
        // The middle moves v along swayAngle_: at angle 0 and v 0.2 it sits 0.2 units right of its
        // rest point.
        points_[1] = middleRest_ + tarvel2d::Vector2(v * std::cos(swayAngle_), v * std::sin(swayAngle_));
    }
    // The strip is refreshed even while frozen.
    if (view_)
        view_->Refresh();
}

} // namespace lumbrix
