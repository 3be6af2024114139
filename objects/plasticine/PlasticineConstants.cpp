/*
 * Sets collision categories, and optionally masks, on every fixture of a body. It also picks the
 * light colours for a chapter and style.
 */
#include "objects/plasticine/PlasticineConstants.h"

#include "config/ChapterStyle.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

namespace lumbrix {

using tarvel2d::Color;

namespace {

// A null body is ignored, and a null mask keeps each fixture's existing mask.
void SetPlasticineFilter(b2Body* body, uint16_t category, const uint16_t* mask) {
    if (body == nullptr)
        return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        filter.categoryBits = category;
        if (mask != nullptr)
            filter.maskBits = *mask;
        fixture->SetFilterData(filter);
    }
}

} // namespace

void PlasticineConstants::ApplyStaticBodiesFilter(b2Body* body) {
    SetPlasticineFilter(body, GroundCategory, nullptr);
}

void PlasticineConstants::ApplyActiveBodiesFilter(b2Body* body) {
    // A local copy is made so a pointer to the mask can be passed.
    const uint16_t mask = ActiveMask;
    SetPlasticineFilter(body, ActiveCategory, &mask);
}

// Chapter tests come before the style flags, so a black style in NewFriend gets the NewFriend
// colours.
LightColor PlasticineConstants::LightColorFor(int32_t chapterIndex, bool isBlack, bool isWhite) {
    if (chapterIndex == Chapters::NewFriend)
        return {Color(0, 0, 0), Color(254, 127, 40)};
    if (chapterIndex == Chapters::Bonus)
        return {Color(0, 0, 0), Color(186, 251, 23)};
    if (chapterIndex == Chapters::Last)
        return {Color(0, 0, 0), Color(10, 10, 10)};
    if (isBlack)
        return {Color(0, 0, 0), BlackBlue};
    if (isWhite)
        return {WhiteGround, Color(162, 162, 162)};
    return {Color(0, 0, 0), Color(70, 70, 70)};
}

} // namespace lumbrix
