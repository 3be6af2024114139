#pragma once

#include "flow/LevelScriptClock.h"

namespace lumbrix {

class LumbrixGame;

// A program that plays levels tells an input script's level lines which level runs and how far.
class ILevelScriptView {
public:
    virtual ~ILevelScriptView() = default;
    // The level being played; none between levels.
    virtual LumbrixGame* ScriptLevel() const = 0;
    virtual const LevelScriptClock& ScriptClock() const = 0;
};

} // namespace lumbrix
