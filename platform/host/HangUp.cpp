#include "platform/host/HangUp.h"

#include <atomic>
#include <csignal>

namespace lumbrix {

namespace {

// Lock-free, so the handler may set it.
std::atomic<bool> heard{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnHangUp(int) {
    heard.store(true);
}

} // namespace

void HangUp::Watch() {
    struct sigaction current {};
    // A handler of someone else's, or SIG_IGN, stays.
    if (sigaction(SIGHUP, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL)
        return;
    struct sigaction action {};
    action.sa_handler = &OnHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

bool HangUp::Heard() {
    return heard.exchange(false);
}

} // namespace lumbrix
