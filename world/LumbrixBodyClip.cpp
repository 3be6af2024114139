/*
 * Binds a game object to the game's own level builder. The constructor checks and casts the
 * builder once and keeps it together with the game it reports, so Builder() and Game() need no
 * cast later. TouchDistance measures from the body's position.
 */
#include "world/LumbrixBodyClip.h"

#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/util/Exceptions.h"
#include "world/LevelScene.h"

namespace lumbrix {

namespace {

// Null is refused before the cast, so a missing builder and a builder of another class raise
// different exceptions.
LumbrixLevelBuilder* AsGameBuilder(LevelBuilderBase* builder) {
    if (builder == nullptr)
        throw tarvel2d::ArgumentNullException("builder");
    auto* gameBuilder = dynamic_cast<LumbrixLevelBuilder*>(builder);
    if (gameBuilder == nullptr)
        throw tarvel2d::InvalidCastException("Unable to cast the level builder to the game's level builder.");
    return gameBuilder;
}

} // namespace

LumbrixBodyClip::LumbrixBodyClip(LevelBuilderBase* builder, b2Body* body,
                                 std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config)
    : BodyClip(builder, body, std::move(clip), std::move(config)), gameBuilder_(AsGameBuilder(builder)),
      game_(&gameBuilder_->GetGame()) {}

float LumbrixBodyClip::TouchDistance(tarvel2d::Vector2 point) const {
    return tarvel2d::Vector2::Distance(PositionVec(), point);
}

} // namespace lumbrix
