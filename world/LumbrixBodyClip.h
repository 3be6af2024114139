#pragma once

#include "world/BodyClip.h"

namespace lumbrix {

class LevelScene;
class LumbrixLevelBuilder;

// The base of the game's own objects: a game object whose builder is the game's level builder and
// whose game is the running level.
class LumbrixBodyClip : public BodyClip {
public:
    // A builder of another kind, or one whose game is not a running level, is an
    // InvalidCastException; no builder an ArgumentNullException.
    LumbrixBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> clip,
                    std::shared_ptr<Hashtable> config);

    LumbrixLevelBuilder* Builder() const { return gameBuilder_; }
    LevelScene& Game() const { return *game_; }

    // The distance from the body to the point (physics units): how touches choose among objects.
    virtual float TouchDistance(tarvel2d::Vector2 point) const;

private:
    LumbrixLevelBuilder* gameBuilder_;
    LevelScene* game_;
};

} // namespace lumbrix
