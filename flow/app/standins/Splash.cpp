/*
 * Runs the preload actions, then raises the exit event, on the first update only.
 */
#include "flow/app/standins/Splash.h"

namespace lumbrix::standin {

void Splash::Update(float dt) {
    Node::Update(dt);
    if (done_)
        return;
    done_ = true;
    // Holding a strong reference keeps the node alive while the actions and handlers run, even if
    // one of them releases it.
    std::shared_ptr<Node> self = weak_from_this().lock();
    for (const auto& action : preload_)
        action();
    exitEvent_.SendEvent();
}

} // namespace lumbrix::standin
