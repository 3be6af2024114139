#pragma once

#include "objects/hints/FadeHint.h"

#include <memory>

namespace lumbrix {

class SuckerBodyClip;

// A hint over a sucker: it finds the sucker within 200 pixels when it is set up.
class SuckerHintBase : public FadeHint {
public:
    using FadeHint::FadeHint;

    void Init() override;

    // None when nothing was within reach or the sucker is gone.
    std::shared_ptr<SuckerBodyClip> Sucker() const { return sucker_.lock(); }

private:
    std::weak_ptr<SuckerBodyClip> sucker_;
};

} // namespace lumbrix
