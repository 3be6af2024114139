#pragma once

#include "engine/scene/Node.h"
#include "engine/util/AABBQuery.h"

#include <box2d/b2_collision.h>

#include <memory>
#include <string>
#include <vector>

class b2Fixture;

namespace lumbrix {

class BodyClip;
class Button;
class LumbrixGame;

// Keeps the HUD buttons from being pressed by a touch meant for an object under them: a button that
// an interactive object covers needs a 3-second hold and is shown dimmed.
class CoveredButtons : public tarvel2d::Node {
public:
    static constexpr float CoveredHoldTime = 3.0f;
    static constexpr float CoveredOpacity = 0.25f;

    // The level owns this node as its child and outlives it.
    explicit CoveredButtons(LumbrixGame& game) : game_(game) {}

    // A holder node with the button as its only child, to be added to the HUD. A completed hold
    // releases the touch from whatever object had it. The name is for the level's event log.
    std::shared_ptr<tarvel2d::Node> Hold(const std::shared_ptr<Button>& button, const std::string& name);
    // Sets each button's hold time from whether it is covered, shows the hold's progress and fades
    // the holder toward its opacity. Logs "button <name> covered|uncovered" as that changes.
    void Update(float dt) override;

    // An interactive object's fixture overlaps the button's box in the level.
    bool IsCovered(Button& button);
    // What a player may mean to touch: a clickable object, a hero, an energy (that class exactly).
    static bool IsInteractive(const BodyClip& object);
    // Samples a 4 x 4 grid over the part of the box inside the fixture's broad-phase box.
    static bool Overlaps(const b2Fixture& fixture, const b2AABB& box);
    // 1 until the last half second of a hold, then pulsing between 1 and 0.5 four times a second.
    static float Throb(const Button& button);

private:
    struct Entry {
        std::shared_ptr<lumbrix::Button> Button;
        std::shared_ptr<tarvel2d::Node> Holder;
        std::string Name;
        bool Covered = false;
    };

    LumbrixGame& game_;
    std::vector<Entry> entries_;
    tarvel2d::AABBQuery query_;
};

} // namespace lumbrix
