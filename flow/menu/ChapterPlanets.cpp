/*
 * Maps a chapter index to a factory that builds that chapter's own planet type. Create rejects
 * indexes outside 0..ChapterCount-1 and calls the factory at that slot, passing the index on.
 */
#include "flow/menu/ChapterPlanets.h"

#include "config/LumbrixConstants.h"
#include "engine/util/Exceptions.h"
#include "flow/menu/ChapterItem.h"
#include "flow/menu/Chapter1.h"
#include "flow/menu/Chapter2.h"
#include "flow/menu/Chapter3.h"
#include "flow/menu/Chapter4.h"
#include "flow/menu/Chapter5.h"
#include "flow/menu/Chapter6.h"
#include "flow/menu/Chapter7.h"

namespace lumbrix {

namespace {

template <typename T> std::shared_ptr<ChapterItem> MakeChapterPlanet(int chapter, MainMenu* menu) {
    return ChapterItem::Make<T>(chapter, menu);
}

} // namespace

const std::array<ChapterPlanets::Factory, 7>& ChapterPlanets::Factories() {
    // This is a function-local static, built on the first call and shared by every call after it.
    static const std::array<Factory, 7> factories{
        MakeChapterPlanet<Chapter1>, MakeChapterPlanet<Chapter2>, MakeChapterPlanet<Chapter3>,
        MakeChapterPlanet<Chapter4>, MakeChapterPlanet<Chapter5>, MakeChapterPlanet<Chapter6>,
        MakeChapterPlanet<Chapter7>,
    };
    return factories;
}

std::shared_ptr<ChapterItem> ChapterPlanets::Create(int chapter, MainMenu* menu) {
    // The range is checked before indexing, so a bad index throws instead of reading past the
    // array.
    if (chapter < 0 || chapter >= LumbrixConstants::ChapterCount)
        throw tarvel2d::ArgumentOutOfRangeException("chapter", "A planet's chapter index is 0..6.");
    return Factories()[static_cast<std::size_t>(chapter)](chapter, menu);
}

} // namespace lumbrix
