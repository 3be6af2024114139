/*
 * Picks a level style's base and lit-rim colours from its chapter and flags, and sets the
 * collision category of a body's fixtures.
 */
#include "level/standins/LightColor.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

namespace lumbrix::standin {

using tarvel2d::Color;

LightColor LightColor::ForStyle(int32_t chapterIndex, bool isBlack, bool isWhite) {
    // Chapters 5, 6 and 4 win over the black and white flags.
    if (chapterIndex == 5)
        return {Color(0, 0, 0), Color(254, 127, 40)};
    if (chapterIndex == 6)
        return {Color(0, 0, 0), Color(186, 251, 23)};
    if (chapterIndex == 4)
        return {Color(0, 0, 0), Color(10, 10, 10)};
    if (isBlack)
        return {Color(0, 0, 0), Color(26, 70, 99)};
    if (isWhite)
        return {Color(204, 204, 204), Color(162, 162, 162)};
    return {Color(0, 0, 0), Color(70, 70, 70)};
}

void PlasticineConstants::ApplyStaticBodiesFilter(b2Body* body) {
    if (body == nullptr)
        return;
    // A null body is skipped; only categoryBits changes on each fixture.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        filter.categoryBits = 0x4;
        fixture->SetFilterData(filter);
    }
}

} // namespace lumbrix::standin
