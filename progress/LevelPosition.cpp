#include "progress/LevelPosition.h"

#include "progress/UserData.h"

namespace lumbrix {

namespace {
constexpr int BonusChapter = 6;
}

bool LevelPosition::LockedByChapterProgress() const {
    return Chapter == BonusChapter && Level >= UserData::Instance().AvailableBonusLevels();
}

bool LevelPosition::SkipAvailable() const {
    if (Level == -1) {
        return false;
    }
    if (Chapter != BonusChapter) {
        return true;
    }
    return Level < UserData::Instance().AvailableBonusLevels() - 1;
}

} // namespace lumbrix
