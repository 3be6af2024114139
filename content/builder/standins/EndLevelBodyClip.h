#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix::standin {

// Stand-in for the level exit. Registered under its class name until the real class takes its place.
// Its portal is only a flag: shown or hidden, and whether ShowPortal ran.
class EndLevelBodyClip : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    bool PortalVisible() const { return portalVisible_; }
    void SetPortalVisible(bool visible) { portalVisible_ = visible; }
    void ShowPortal() { portalShown_ = true; }
    bool PortalShown() const { return portalShown_; }

private:
    bool portalVisible_ = true;
    bool portalShown_ = false;
};

} // namespace lumbrix::standin
