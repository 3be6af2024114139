#pragma once

#include "world/LumbrixBodyClip.h"

#include <memory>
#include <string>

namespace tarvel2d {
class Sprite;
}

namespace lumbrix {

class LevelScene;
class LumbrixLevelBuilder;

// A cactus on its body that takes the level style's look and stands behind the other objects: in a
// styled chapter the "viewType" clip with the style's suffix takes the placed view's place, and the
// object keeps the replacement on its body.
class KaktusBodyClip : public LumbrixBodyClip {
public:
    KaktusBodyClip(LumbrixLevelBuilder* builder, b2Body* body, std::shared_ptr<tarvel2d::Sprite> view,
                   std::shared_ptr<Hashtable> config);

    // "_6" in chapter index 6, "_5" in chapter index 4, "Black" in the black style, else none.
    static std::string StyleSuffix(int chapterIndex, bool black);

    // The replacement when the style gave one, else the placed view.
    const std::shared_ptr<tarvel2d::Node>& Clip() const override { return view_; }

    // The replacement, not the placed view, follows the body.
    void UpdatePosition() override;
    void UpdateRotation() override;

    static constexpr int Layer = -2;

private:
    std::shared_ptr<tarvel2d::Node> view_;
};

} // namespace lumbrix
