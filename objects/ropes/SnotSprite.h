#pragma once

#include "objects/ropes/LongNeckSprite.h"

#include <memory>

namespace lumbrix {

class SnotBodyClipBase;
class SnotData;

// The strip of a rope: pairs at the start, at each part and between parts, and at the end, so the
// curve passes through the start, the midpoints and the end with the parts as control points.
// Widths are physics units.
class SnotSprite : public LongNeckSprite {
public:
    SnotSprite(const std::shared_ptr<SnotBodyClipBase>& rope, float startWidth, float width, float endWidth);

    std::shared_ptr<SnotBodyClipBase> Rope() const { return rope_.lock(); }
    float StartWidth() const { return startWidth_; }
    float Width() const { return width_; }
    float EndWidth() const { return endWidth_; }

protected:
    void GetPairs(std::vector<NeckPair>& pairs) override;

private:
    std::weak_ptr<SnotBodyClipBase> rope_;
    float startWidth_;
    float width_;
    float endWidth_;
};

// The background rope creature's strip.
class BackSnotSprite : public SnotSprite {
public:
    using SnotSprite::SnotSprite;
};

} // namespace lumbrix
