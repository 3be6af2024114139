/*
 * Keeps the layer registered with the current game's touch controller exactly while it is on
 * stage. A flag records the registration, so the stage hooks and the destructor each add or remove
 * it at most once.
 */
#include "engine/scene/ClickableLayer.h"

#include "engine/input/IInputServices.h"
#include "engine/input/TouchController.h"

namespace tarvel2d {

ClickableLayer::~ClickableLayer() {
    // A layer dropped while on stage must not stay behind as a dangling listener.
    if (registered_) {
        if (IInputServices* game = IInputServices::Current()) {
            game->Touches().RemoveListener(this);
        }
    }
}

void ClickableLayer::OnAddedToStage() {
    Node::OnAddedToStage();
    // With no current game the layer stays unregistered even on stage, and registration is only
    // tried again on its next arrival on stage.
    if (IInputServices* game = IInputServices::Current(); game != nullptr && !registered_) {
        game->Touches().AddListener(this, touchPriority_);
        registered_ = true;
    }
}

void ClickableLayer::OnRemovedFromStage() {
    Node::OnRemovedFromStage();
    if (IInputServices* game = IInputServices::Current(); game != nullptr && registered_) {
        game->Touches().RemoveListener(this);
        registered_ = false;
    }
}

} // namespace tarvel2d
