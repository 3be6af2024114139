#pragma once

#include "objects/hints/SuckerHintBase.h"

namespace lumbrix {

// Teaches making a bridge of a sucker: shown on the timer, faded out for good once the sucker's
// end sticks.
class BridgeHint : public SuckerHintBase {
public:
    using SuckerHintBase::SuckerHintBase;
    ~BridgeHint() override;

    const char* KindName() const override { return "BridgeHint"; }
    void Init() override;
    bool HasToHide() const override { return false; }
    void Restart() override;

    void OnFinishDrag();

private:
    tarvel2d::Action onFinishDrag_;
};

} // namespace lumbrix
