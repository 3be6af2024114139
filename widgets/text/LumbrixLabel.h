#pragma once

#include "engine/text/Label.h"

namespace lumbrix {

// Every label of the game's screens.
class LumbrixLabel : public tarvel2d::Label {
public:
    using tarvel2d::Label::Label;
};

} // namespace lumbrix
