#pragma once

#include <string>

namespace lumbrix {

// Achievement names and the hook that would award them; this program has no achievement
// service, so awarding does nothing.
class Achievements {
public:
    static constexpr const char* BlueLantern = "blue_lantern";
    static constexpr const char* Sunrise = "sunrise";
    static constexpr const char* Speedy = "speedy";
    static constexpr const char* MightyBird = "mighty_bird";
    static constexpr const char* Spider = "spider";
    static constexpr const char* LittlePrince = "little_prince";

    // "chapter1_perfect" for chapter index 0.
    static std::string GetChapterPerfect(int chapter);
    static void AwardAchievement(const std::string& name);
};

} // namespace lumbrix
