/*
 * Colours the dark and white trampoline bands symmetrically. BandColorLineSize blends from the
 * middle colour at the centre index to the end colour at both ends; CreateVectors paints the
 * band's neck with it, and SetBorderColors paints the outline as two end-middle-end gradients.
 */
#include "objects/trampolines/TrampolineSprites.h"

#include "engine/scene/primitives/GraphUtil.h"

#include <cmath>

namespace lumbrix {

tarvel2d::Color BlackTrampolineSprite::BandColorLineSize(int index, int size) const {
    const float half = static_cast<float>(size) / 2.0f;
    // t is the distance from the centre as a fraction of half: size 8, index 2 gives |2 - 4| / 4 =
    // 0.5, halfway; size 0 gives t 0, the middle colour.
    const float t = half > 0.0f ? std::abs(static_cast<float>(index) - half) / half : 0.0f;
    return tarvel2d::Color::Lerp(MiddleColor(), BandEndColor(), t);
}

void BlackTrampolineSprite::CreateVectors(int outlineCount) {
    SpringSnotSprite::CreateVectors(outlineCount);
    const int m = outlineCount / 2;
    std::vector<tarvel2d::Vertex>& neck = Neck();
    // Six vertices per segment: 0, 2 and 3 take this segment's colour and 1, 4 and 5 the next
    // one's. With outlineCount 20, m is 10 and segments 0 to 8 are coloured on a scale of 9; the
    // size check keeps writes inside the neck.
    for (int i = 0; i + 1 < m && static_cast<std::size_t>(6 * i + 5) < neck.size(); ++i) {
        const tarvel2d::Color here = BandColorLineSize(i, m - 1);
        const tarvel2d::Color next = BandColorLineSize(i + 1, m - 1);
        tarvel2d::Vertex* v = &neck[static_cast<std::size_t>(6 * i)];
        v[0].Color = here;
        v[1].Color = next;
        v[2].Color = here;
        v[3].Color = here;
        v[4].Color = next;
        v[5].Color = next;
    }
}

void BlackTrampolineSprite::SetBorderColors() {
    // The first half of the outline runs end, middle, end; the second half repeats it.
    const int count = OutlineCount();
    const int half = count / 2;
    const int quarter = half / 2;
    std::vector<tarvel2d::Vertex>& border = Border();
    const tarvel2d::Color outer = EndColor();
    tarvel2d::GraphUtil::CreateGradientColors(0, quarter, BandEndColor(), MiddleColor(), outer, border);
    tarvel2d::GraphUtil::CreateGradientColors(quarter, half, MiddleColor(), BandEndColor(), outer, border);
    tarvel2d::GraphUtil::CreateGradientColors(half, half + quarter, BandEndColor(), MiddleColor(), outer,
                                              border);
    tarvel2d::GraphUtil::CreateGradientColors(half + quarter, count, MiddleColor(), BandEndColor(), outer,
                                              border);
}

} // namespace lumbrix
