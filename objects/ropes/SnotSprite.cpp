/*
 * Builds the strip's width pairs from the live rope each time they are asked for. Each pair is a
 * point pushed half the width to either side across a direction. Positions and widths are divided
 * by the physics scale. Nothing is produced once the rope is gone, has no data, or has fewer than
 * two bodies.
 */
#include "objects/ropes/SnotSprite.h"

#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/SnotBodyClipBase.h"
#include "objects/ropes/SnotData.h"

#include <box2d/b2_body.h>

namespace lumbrix {

namespace {

// The pair of width w (pixels) at p, across the direction d; a zero direction gives a zero width.
NeckPair SnotSpritePairAt(tarvel2d::Vector2 p, tarvel2d::Vector2 d, float w) {
    const float length = d.Length();
    // The negated test also turns a NaN length into a zero-width pair.
    if (!(length > 0.0f))
        return {p, p};
    // The perpendicular (−dY, dX) scaled to half the width, e.g. d = (2,0) and w = 4 give n =
    // (0,2), and the pair p + (0,2), p − (0,2).
    const tarvel2d::Vector2 n = tarvel2d::Vector2(-d.Y, d.X) / length * (w / 2.0f);
    return {p + n, p - n};
}

} // namespace

SnotSprite::SnotSprite(const std::shared_ptr<SnotBodyClipBase>& rope, float startWidth, float width,
                       float endWidth)
    : rope_(rope), startWidth_(startWidth), width_(width), endWidth_(endWidth) {}

void SnotSprite::GetPairs(std::vector<NeckPair>& pairs) {
    std::shared_ptr<SnotBodyClipBase> rope = rope_.lock();
    if (!rope || !rope->Data())
        return;
    const std::vector<b2Body*>& bodies = rope->Data()->Bodies;
    const size_t n = bodies.size();
    if (n < 2)
        return;
    const float scale = Box2DConfig::DefaultConfig().Scale;
    auto at = [&](size_t i) { return ToVector2(bodies[i]->GetPosition()) / scale; };
    const tarvel2d::Vector2 s = rope->StartPosition() / scale;
    const tarvel2d::Vector2 e = rope->EndPosition() / scale;
    pairs.push_back(SnotSpritePairAt(s, at(0) - s, startWidth_ / scale));
    // For n bodies this adds n−1 body pairs and n−2 midpoint pairs; with the start and end pairs,
    // n = 3 gives 5 pairs.
    for (size_t i = 0; i + 1 < n; ++i) {
        const tarvel2d::Vector2 bi = at(i);
        const tarvel2d::Vector2 next = at(i + 1);
        // The first body's direction is taken from the start point, the others towards the next
        // body.
        pairs.push_back(SnotSpritePairAt(bi, next - (i == 0 ? s : bi), width_ / scale));
        if (i + 2 < n)
            pairs.push_back(SnotSpritePairAt((bi + next) / 2.0f, next - bi, width_ / scale));
    }
    pairs.push_back(SnotSpritePairAt(e, e - at(n - 2), endWidth_ / scale));
}

} // namespace lumbrix
