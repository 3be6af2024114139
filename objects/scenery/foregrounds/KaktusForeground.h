#pragma once

#include "world/builder/PhysicsItem.h"
#include "objects/scenery/foregrounds/ForegroundBase.h"

#include <string>

namespace tarvel2d {
class Sprite;
}

namespace lumbrix {

class LevelScene;

// A cactus in front of the scenery that takes the level style's look: in a styled chapter its
// "viewType" clip with the style's suffix replaces the placed one, behind the level's objects.
class KaktusForeground : public ForegroundBase {
public:
    // The physics item is not used: the decoration has no body.
    KaktusForeground(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                     std::shared_ptr<tarvel2d::Sprite> clip, std::shared_ptr<Hashtable> config);

    // "_6" in chapter index 6, "_5" in chapter index 4, "Black" in the black style, else none.
    static std::string StyleSuffix(const LevelScene& game);

    // The clip drawn: the replacement when the style gave one, else the placed clip.
    const std::shared_ptr<tarvel2d::Node>& View() const { return view_; }

private:
    std::shared_ptr<tarvel2d::Node> view_;
};

} // namespace lumbrix
