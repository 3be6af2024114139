#pragma once

namespace lumbrix {

// Reset by a soft restart.
class IRestartable {
public:
    virtual ~IRestartable() = default;

    // Back to the state at level start.
    virtual void Restart() = 0;
};

} // namespace lumbrix
