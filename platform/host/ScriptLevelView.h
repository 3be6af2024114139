#pragma once

#include "engine/Letterbox.h"
#include "platform/host/InputScript.h"

#include <optional>

namespace tarvel2d {
class Tarvel2DGame;
}

namespace lumbrix {

// An input script's view of the level the program plays: none when the game plays no level now.
// Level pixels go through the level's camera and the window's letterbox to window points.
std::optional<InputScript::LevelView> ScriptLevelViewOf(tarvel2d::Tarvel2DGame& game,
                                                        const tarvel2d::Letterbox& box, float frameTime);

} // namespace lumbrix
