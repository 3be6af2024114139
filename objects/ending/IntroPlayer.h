#pragma once

#include "engine/scene/Node.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

// The opening credits over the first level: three titles (a role with its people, one line each, as
// its language writes it) fading in and out from 2.0 s, 3.75 s apart, then the "inspired by" line,
// then the game's logo. Every item stays a hidden
// child once it has faded; the level drops them when it is rebuilt.
class IntroPlayer : public tarvel2d::Node {
public:
    // levelSize: the level's width and height in pixels, from its file.
    explicit IntroPlayer(tarvel2d::Vector2 levelSize);

    // Content-node pixels: half the level's width, 0.7 of its height.
    tarvel2d::Vector2 Centre() const { return centre_; }
    // The titles still to show; the last entries go first.
    const std::vector<std::string>& CreditTitles() const { return creditTitles_; }

    // Fades the node in over 0.8 s, holds it for showTime, fades it out over 0.8 s and hides it.
    static void FadeItemShowTime(tarvel2d::Node& node, float showTime);

private:
    void PlayItem();
    void ShowTitle(const std::string& key);
    void PlayInspired();
    void PlayLogo();
    void After(float delay, void (IntroPlayer::*member)());

    tarvel2d::Vector2 centre_;
    float levelWidth_ = 0.0f;
    std::vector<std::string> creditTitles_{"INTRO_MUSIC", "INTRO_GRAPHICS", "INTRO_DIRECTED"};
};

} // namespace lumbrix
