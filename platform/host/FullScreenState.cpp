#include "platform/host/FullScreenState.h"

#include "engine/util/Exceptions.h"

namespace lumbrix {

FullScreenState::FullScreenState(std::function<bool()> windowIsFullScreen, std::function<bool(bool)> request,
                                 std::function<bool()> settle)
    : windowIsFullScreen_(std::move(windowIsFullScreen)), request_(std::move(request)),
      settle_(std::move(settle)) {
    if (!windowIsFullScreen_) {
        throw tarvel2d::ArgumentNullException("windowIsFullScreen");
    }
    if (!request_) {
        throw tarvel2d::ArgumentNullException("request");
    }
    if (!settle_) {
        throw tarvel2d::ArgumentNullException("settle");
    }
}

void FullScreenState::Apply() {
    bool current = windowIsFullScreen_();
    if (current == requested_) {
        return;
    }
    if (!request_(requested_)) {
        requested_ = current;
        return;
    }
    if (settle_()) {
        requested_ = windowIsFullScreen_();
    }
}

} // namespace lumbrix
