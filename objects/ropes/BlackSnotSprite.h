#pragma once

#include "objects/ropes/SpringSnotSprite.h"

namespace lumbrix {

// A rope strip coloured along its length from a start to an end colour (the dark style's cyan); the
// drawn opacity does not recolour the neck.
class BlackSnotSprite : public SpringSnotSprite {
public:
    BlackSnotSprite(LevelScene& game, const std::shared_ptr<SnotBodyClipBase>& rope, float startWidth,
                    float width, float endWidth);

    virtual tarvel2d::Color InitialStartColor() const { return {0, 94, 118}; }
    virtual tarvel2d::Color InitialEndColor() const { return {0, 254, 254}; }
    // The end colour's red, green and blue scaled by Glow, alpha 0.
    tarvel2d::Color EndColor() const override;
    // The blend of the two colours at index / size.
    tarvel2d::Color GetIntermidiateColorLineSize(int index, int size) const;

protected:
    void CreateVectors(int outlineCount) override;
    void SetNeckColors() override {}
    void SetBorderColors() override;
    tarvel2d::Color BaseCircleColor() const override { return InitialStartColor(); }
    tarvel2d::Color EndCircleColor() const override { return InitialEndColor(); }
};

// The chapter-6 strip: one green, its edge blending toward the same green as it glows.
class GreenSnotSprite : public BlackSnotSprite {
public:
    using BlackSnotSprite::BlackSnotSprite;

    tarvel2d::Color InitialStartColor() const override;
    tarvel2d::Color InitialEndColor() const override;
    tarvel2d::Color EndColor() const override;
};

// The white style's strip: grey to light grey.
class WhiteSnotSprite : public BlackSnotSprite {
public:
    using BlackSnotSprite::BlackSnotSprite;

    tarvel2d::Color InitialStartColor() const override;
    tarvel2d::Color InitialEndColor() const override;
    tarvel2d::Color EndColor() const override;
};

} // namespace lumbrix
