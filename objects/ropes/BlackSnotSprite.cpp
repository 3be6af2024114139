/*
 * Colours gradient rope strips. The base class lays out the vertices, then CreateVectors
 * overwrites each neck quad's colours with a blend along the strip, and the border follows the
 * same gradient through BlackDrawUtil. GreenSnotSprite and WhiteSnotSprite only swap the two
 * colours and the edge colour. Because SetNeckColors does nothing, later changes to opacity or
 * neck colour leave the neck colours as CreateVectors set them.
 */
#include "objects/ropes/BlackSnotSprite.h"

#include "config/LumbrixConstants.h"
#include "objects/ropes/BlackDrawUtil.h"

namespace lumbrix {

using tarvel2d::Color;

namespace {

Color BlackSnotSpriteFaded(Color color) {
    // Keeping the red, green and blue while zeroing alpha lets the border fade out in the same
    // hue.
    return {color.R(), color.G(), color.B(), 0};
}

} // namespace

BlackSnotSprite::BlackSnotSprite(LevelScene& game, const std::shared_ptr<SnotBodyClipBase>& rope,
                                 float startWidth, float width, float endWidth)
    : SpringSnotSprite(game, rope, startWidth, width, endWidth) {
    SetBorderWidth(3.0f);
}

Color BlackSnotSprite::EndColor() const {
    const Color end = InitialEndColor();
    // For example, a Glow of 0.5 turns (0, 254, 254) into (0, 127, 127), with each channel
    // truncated.
    return {static_cast<int>(end.R() * Glow()), static_cast<int>(end.G() * Glow()),
            static_cast<int>(end.B() * Glow()), 0};
}

Color BlackSnotSprite::GetIntermidiateColorLineSize(int index, int size) const {
    // A size of 0 gives the start colour instead of dividing by zero.
    const float t = size > 0 ? static_cast<float>(index) / static_cast<float>(size) : 0.0f;
    return Color::Lerp(InitialStartColor(), InitialEndColor(), t);
}

void BlackSnotSprite::CreateVectors(int outlineCount) {
    SpringSnotSprite::CreateVectors(outlineCount);
    // outlineCount covers both curves, so when the two sides have the same length, m is one side's
    // length and m - 1 quads of 6 vertices are coloured.
    const int m = outlineCount / 2;
    std::vector<tarvel2d::Vertex>& neck = Neck();
    for (int i = 0; i + 1 < m; ++i) {
        const Color here = GetIntermidiateColorLineSize(i, m);
        const Color next = GetIntermidiateColorLineSize(i + 1, m);
        tarvel2d::Vertex* v = &neck[static_cast<size_t>(6 * i)];
        // Vertices 0 and 2-3 sit at curve index i and vertices 1, 4 and 5 at index i + 1, so each
        // end of the quad takes its own blend.
        v[0].Color = here;
        v[1].Color = next;
        v[2].Color = here;
        v[3].Color = here;
        v[4].Color = next;
        v[5].Color = next;
    }
}

void BlackSnotSprite::SetBorderColors() {
    BlackDrawUtil::SetBorderColors(OutlineCount(), InitialStartColor(), InitialEndColor(), EndColor(),
                                   Border());
}

Color GreenSnotSprite::InitialStartColor() const {
    return LumbrixConstants::GreenSnotStart;
}

Color GreenSnotSprite::InitialEndColor() const {
    return LumbrixConstants::GreenSnotEnd;
}

Color GreenSnotSprite::EndColor() const {
    // Glow 0 gives the start colour and Glow 1 the end colour, both with alpha 0.
    return BlackSnotSpriteFaded(Color::Lerp(InitialStartColor(), InitialEndColor(), Glow()));
}

Color WhiteSnotSprite::InitialStartColor() const {
    return LumbrixConstants::MiddleGray;
}

Color WhiteSnotSprite::InitialEndColor() const {
    return LumbrixConstants::LightGray;
}

Color WhiteSnotSprite::EndColor() const {
    return BlackSnotSpriteFaded(Color::Lerp(InitialStartColor(), InitialEndColor(), Glow()));
}

} // namespace lumbrix
