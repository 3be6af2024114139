#pragma once

#include "engine/scene/Sprite.h"

namespace lumbrix {

// The star sign of a locked planet: unfolds (scale 1, upright) when opened and folds away (scale 0,
// a quarter turn) when closed.
class Tablo : public tarvel2d::Sprite {
public:
    using tarvel2d::Sprite::Sprite;

    bool Open() const { return open_; }
    void SetOpen(bool open);

private:
    bool open_ = false;
};

} // namespace lumbrix
