#pragma once

#include "objects/ropes/BlackSnotSprite.h"

namespace lumbrix {

// A trampoline's band in the dark style: coloured symmetrically from the end colour at both ends to
// the middle colour, brightest at the middle.
class BlackTrampolineSprite : public BlackSnotSprite {
public:
    using BlackSnotSprite::BlackSnotSprite;

    virtual tarvel2d::Color MiddleColor() const { return {0, 254, 254}; }
    virtual tarvel2d::Color BandEndColor() const { return {0, 94, 118}; }
    tarvel2d::Color InitialStartColor() const override { return BandEndColor(); }
    tarvel2d::Color InitialEndColor() const override { return MiddleColor(); }
    // The blend from the middle colour (j at m / 2) to the end colour (j at 0 or m).
    tarvel2d::Color BandColorLineSize(int index, int size) const;

protected:
    void CreateVectors(int outlineCount) override;
    void SetBorderColors() override;
};

// The white style's band: light grey in the middle, grey at the ends.
class WhiteTrampolineSprite : public BlackTrampolineSprite {
public:
    using BlackTrampolineSprite::BlackTrampolineSprite;

    tarvel2d::Color MiddleColor() const override { return {0xCC, 0xCC, 0xCC}; }
    tarvel2d::Color BandEndColor() const override { return {0xA0, 0xA0, 0xA0}; }
};

} // namespace lumbrix
