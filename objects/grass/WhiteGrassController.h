#pragma once

#include "objects/grass/GrassController.h"

namespace lumbrix {

// The tuft of the white style and of the late chapters: paler, slower and evenly spaced; at each end
// of a grassy run its outer small blade is lowered and shrunk.
class WhiteGrassController : public GrassController {
public:
    explicit WhiteGrassController(PlasticinePartBodyClip& part);

    // The base update; on the first one, the ends are adjusted against grassless neighbours.
    void Update(float dt) override;
    // The x offset (units) of small blade index: -Width/2 for blade 0, +Width/2 for the others.
    float GetSmallGrassOffset(int32_t index) const { return SmallGrassOffset(index); }
    bool EndsAdjusted() const { return endsAdjusted_; }

private:
    void AdjustEnd(std::size_t blade);

    bool endsAdjusted_ = false;
};

} // namespace lumbrix
