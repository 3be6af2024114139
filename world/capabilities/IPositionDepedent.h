#pragma once

#include <memory>

namespace lumbrix {

class IVectorPositionProvider;

// Watches the position providers of the level.
class IPositionDepedent {
public:
    virtual ~IPositionDepedent() = default;

    virtual void ProviderRemove(const std::shared_ptr<IVectorPositionProvider>& provider) = 0;
    virtual void ProviderAdded(const std::shared_ptr<IVectorPositionProvider>& provider) = 0;
};

} // namespace lumbrix
