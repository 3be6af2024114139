#pragma once

#include "flow/app/LumbrixApplication.h"

namespace lumbrix {

// The desktop form of the application: it keeps the host's own full-screen choice.
class DesktopLumbrixApplication : public LumbrixApplication {
public:
    DesktopLumbrixApplication() { SetIntroPending(true); }

protected:
    bool ForcesFullScreen() const override { return false; }
};

} // namespace lumbrix
