/*
 * Checks a position against the number of open bonus levels that UserData reports, which limits
 * only the bonus chapter.
 */
#include "progress/LevelPosition.h"

#include "config/ChapterStyle.h"
#include "progress/UserData.h"

namespace lumbrix {

bool LevelPosition::LockedByChapterProgress() const {
    return Chapter == Chapters::Bonus && Level >= UserData::Instance().AvailableBonusLevels();
}

bool LevelPosition::SkipAvailable() const {
    if (Level == -1) {
        return false;
    }
    if (Chapter != Chapters::Bonus) {
        return true;
    }
    // For example, with 10 open bonus levels, slots 0 to 8 can be skipped but slot 9 cannot.
    return Level < UserData::Instance().AvailableBonusLevels() - 1;
}

} // namespace lumbrix
