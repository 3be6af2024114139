#pragma once

#include <string>
#include <vector>

namespace lumbrix {

// The game's sound names. A group is played by picking one member at random.
struct Sounds {
    static const std::vector<std::string>& Click();
    static const std::vector<std::string>& Sleeping();
    static const std::vector<std::string>& BackSnotTouch();
    static const std::vector<std::string>& Explosion();
    static const std::vector<std::string>& DeathByFall();
    static const std::vector<std::string>& DeathBySpikes();
    static const std::vector<std::string>& RopeJoin();
    static const std::vector<std::string>& LeapOn();
    static const std::vector<std::string>& LeapOff();
    static const std::vector<std::string>& Bonus();
    // The splash's sound.
    static const std::string& Intro();
    // Every effect the application loads at the splash, in load order; the intro sound is last.
    static const std::vector<std::string>& Preloaded();
};

} // namespace lumbrix
