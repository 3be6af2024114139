#pragma once

#include "objects/hints/SuckerHintBase.h"

namespace lumbrix {

// Teaches taking a sucker's bridge down: shown 2 s after the player first makes the sucker stick,
// faded out for good when the stuck end is pulled back in.
class BridgeHideHint : public SuckerHintBase {
public:
    BridgeHideHint(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                   std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config);
    ~BridgeHideHint() override;

    const char* KindName() const override { return "BridgeHideHint"; }
    void Init() override;
    bool HasToHide() const override { return false; }
    void Restart() override;

    void OnFinishDrag();
    void OnRemoveBridge();

private:
    void LeaveBoth();

    tarvel2d::Action onFinishDrag_;
    tarvel2d::Action onRemoveBridge_;
};

} // namespace lumbrix
