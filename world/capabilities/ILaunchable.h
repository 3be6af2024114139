#pragma once

#include "engine/util/IBodyClip.h"

namespace lumbrix {

// What springs may suck in and fire.
class ILaunchable : public virtual tarvel2d::IBodyClip {};

} // namespace lumbrix
