#include "progress/Achievements.h"

namespace lumbrix {

std::string Achievements::GetChapterPerfect(int chapter) {
    return "chapter" + std::to_string(chapter + 1) + "_perfect";
}

void Achievements::AwardAchievement(const std::string&) {
    // No achievement service on the desktop: the name is looked up in an empty list.
}

} // namespace lumbrix
