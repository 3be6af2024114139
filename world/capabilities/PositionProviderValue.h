#pragma once

#include <memory>

namespace lumbrix {

class IVectorPositionProvider;

// A target for eyes as the level keeps it: the provider, held weakly (a provider that is gone is
// skipped), and its share in the weighted random choice.
struct PositionProviderValue {
    std::weak_ptr<IVectorPositionProvider> Provider;
    float Weight = 1.0f;
};

} // namespace lumbrix
