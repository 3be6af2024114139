#pragma once

#include <functional>

namespace lumbrix {

// The wanted full-screen state and how to bring the window to it.
class FullScreenState {
public:
    FullScreenState(std::function<bool()> windowIsFullScreen, std::function<bool(bool)> request,
                    std::function<bool()> settle);

    bool Requested() const { return requested_; }
    void SetRequested(bool value) { requested_ = value; }

    // Requests the wanted state when the window is not in it; a refused request leaves the
    // window's actual state as the wanted one, an unsettled one keeps the wish.
    void Apply();

private:
    std::function<bool()> windowIsFullScreen_;
    std::function<bool(bool)> request_;
    std::function<bool()> settle_;
    bool requested_ = false;
};

} // namespace lumbrix
