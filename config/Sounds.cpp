/*
 * Names the sound clips the game plays, grouped by event, and the set that is loaded up front.
 * Each accessor builds its list once, as a function-local static on the first call, which the
 * language makes thread-safe. It returns a const reference that stays valid until the program
 * ends, so callers get the same object each time. Every name in the event groups also appears in
 * Preloaded, and Intro feeds Preloaded directly, so that one name cannot differ between the two.
 */
#include "config/Sounds.h"

namespace lumbrix {

// A group with more than one name gives the caller a choice of clips; which one plays is decided
// by the caller. This pair matches BackSnotTouch's, but the two are separate vectors, so changing
// one leaves the other as it is.
const std::vector<std::string>& Sounds::Click() {
    static const std::vector<std::string> names{"newClip", "newClip1"};
    return names;
}

const std::vector<std::string>& Sounds::Sleeping() {
    static const std::vector<std::string> names{"sleeping0"};
    return names;
}

const std::vector<std::string>& Sounds::BackSnotTouch() {
    static const std::vector<std::string> names{"newClip", "newClip1"};
    return names;
}

const std::vector<std::string>& Sounds::Explosion() {
    static const std::vector<std::string> names{"explosion0", "explosion1"};
    return names;
}

const std::vector<std::string>& Sounds::DeathByFall() {
    static const std::vector<std::string> names{"deathByFall1", "deathByFall2"};
    return names;
}

const std::vector<std::string>& Sounds::DeathBySpikes() {
    static const std::vector<std::string> names{"deathBySpikes4", "deathBySpikes5"};
    return names;
}

const std::vector<std::string>& Sounds::RopeJoin() {
    static const std::vector<std::string> names{"rope2", "rope3", "rope5"};
    return names;
}

// LeapOn and LeapOff each reuse one of the two click clips, so these names are shared across
// groups and appear only once in Preloaded.
const std::vector<std::string>& Sounds::LeapOn() {
    static const std::vector<std::string> names{"leapOn1", "newClip"};
    return names;
}

const std::vector<std::string>& Sounds::LeapOff() {
    static const std::vector<std::string> names{"leapOn2", "leapOn3", "newClip1"};
    return names;
}

const std::vector<std::string>& Sounds::Bonus() {
    static const std::vector<std::string> names{"bonus5", "bonus6", "bonus7"};
    return names;
}

// A single string rather than a list: one clip, which Preloaded also uses.
const std::string& Sounds::Intro() {
    static const std::string name = "introTarvel";
    return name;
}

const std::vector<std::string>& Sounds::Preloaded() {
    // Forty-eight distinct names. Intro() is called inside this initializer, so its own static is
    // built first and this list ends with its name. A name added to an event group is not in this
    // list unless it is added here as well.
    static const std::vector<std::string> names{"angry2",
                                                "backgroundEyeHit0",
                                                "begin5",
                                                "bell",
                                                "bonus5",
                                                "bonus6",
                                                "bonus7",
                                                "boom0",
                                                "breathIn4",
                                                "click",
                                                "clip0",
                                                "clip1",
                                                "deathByFall1",
                                                "deathByFall2",
                                                "deathByFlowerOut10",
                                                "deathByFlowerOut4",
                                                "deathBySpikes4",
                                                "deathBySpikes5",
                                                "end",
                                                "explosion0",
                                                "explosion1",
                                                "fly",
                                                "landing1",
                                                "landing3",
                                                "laugh0",
                                                "laugh1",
                                                "laughl3",
                                                "leapOn1",
                                                "leapOn2",
                                                "leapOn3",
                                                "newClip",
                                                "newClip1",
                                                "perdelkaOut0",
                                                "perdelkaOutEmpty1",
                                                "murrelIsHoping",
                                                "murrelIsTrying",
                                                "rope2",
                                                "rope3",
                                                "rope5",
                                                "saddness",
                                                "sleeping0",
                                                "spring",
                                                "suspicious0",
                                                "suspicious1",
                                                "suspicious3",
                                                "teleport",
                                                "vysovuvannja",
                                                Intro()};
    return names;
}

} // namespace lumbrix
