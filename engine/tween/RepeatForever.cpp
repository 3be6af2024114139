#include "engine/tween/RepeatForever.h"

#include "engine/tween/TweenPools.h"

namespace tarvel2d {

void RepeatForever::Update(float dt) {
    if (inner_ == nullptr) {
        return;
    }
    ITween* inner = inner_;
    inner->Update(dt);
    if (inner_ == inner && inner->Finished()) {
        inner->Reset();
    }
}

void RepeatForever::Clean() {
    // The inner tween came from a pool too; it goes back with its repeater.
    ITween* inner = inner_;
    inner_ = nullptr;
    if (inner != nullptr) {
        TweenPools::Free(inner);
    }
}

} // namespace tarvel2d
