#pragma once

#include "objects/hints/PortalHint.h"

namespace lumbrix {

// Shown only once the teleport under it is used, then gone 5 s later.
class Portal2Hint : public PortalHint {
public:
    using PortalHint::PortalHint;

    const char* KindName() const override { return "Portal2Hint"; }
    bool HasToHide() const override { return true; }
    void Restart() override;

protected:
    void OnPortalUse() override;
};

} // namespace lumbrix
