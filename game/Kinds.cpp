#include "game/Kinds.h"

namespace lumbrix {

void RegisterKinds() {
    // The processors are a list: a second registration would run each twice.
    static const bool registered = [] {
        RegisterObjectKinds();
        RegisterBackgroundKinds();
        RegisterProcessorKinds();
        return true;
    }();
    (void)registered;
}

} // namespace lumbrix
