#pragma once

#include "platform/host/SdlApplication.h"

namespace lumbrix {

// The canvas renderer the shell draws with, pointed at each frame's canvas.
ShellRenderer MakeCanvasShellRenderer();

} // namespace lumbrix
