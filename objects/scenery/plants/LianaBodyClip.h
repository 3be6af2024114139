#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/scene/effects/CosChanger.h"
#include "objects/scenery/plants/ILianaDrawData.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

class LianaData;
class LianaSprite;

// A liana hanging in the level: a dark strip ("width" pixels, 4 when absent) through its points,
// behind the objects. Its points follow the body it hangs from; each inner point also sways gently
// to and fro along its own slant, the ends stay where they hang. It has no body of its own.
//
// Two-phase: the factory makes it, shares it, then calls Init(), which makes the strip and joins
// the running level's per-frame updates.
class LianaBodyClip : public LumbrixBodyClip {
public:
    LianaBodyClip(LevelBuilderBase* builder, std::shared_ptr<LianaData> liana,
                  std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config);

    void Init();
    // Moves the points with the anchor and the sway, then rebuilds the strip.
    void Update(float dt) override;

    // The strip, which is the object's view.
    const std::shared_ptr<tarvel2d::Node>& Clip() const override { return view_; }
    const std::shared_ptr<LianaData>& Liana() const { return liana_; }
    const std::shared_ptr<LianaSprite>& Sprite() const { return sprite_; }
    // Physics units, where the strip is drawn through now.
    const std::vector<tarvel2d::Vector2>& Points() const { return points_->Points(); }
    float WidthPixels() const { return widthPixels_; }

    static constexpr int Layer = -1;

private:
    struct Sway {
        float Angle;
        tarvel2d::CosChanger Changer;
    };

    std::shared_ptr<LianaData> liana_;
    std::shared_ptr<LianaPoints> points_;
    std::shared_ptr<LianaSprite> sprite_;
    std::shared_ptr<tarvel2d::Node> view_;
    // One per inner point.
    std::vector<Sway> sways_;
    std::vector<tarvel2d::Vector2> rest_;
    float widthPixels_ = 4.0f;
};

} // namespace lumbrix
