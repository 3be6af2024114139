#include "engine/scene/ClickableLayer.h"

#include "engine/Tarvel2DGame.h"

namespace tarvel2d {

ClickableLayer::~ClickableLayer() {
    // A layer dropped while on stage must not stay behind as a dangling listener.
    if (registered_) {
        if (Tarvel2DGame* game = Tarvel2DGame::Instance()) {
            game->Touches().RemoveListener(this);
        }
    }
}

void ClickableLayer::OnAddedToStage() {
    Node::OnAddedToStage();
    if (Tarvel2DGame* game = Tarvel2DGame::Instance(); game != nullptr && !registered_) {
        game->Touches().AddListener(this, touchPriority_);
        registered_ = true;
    }
}

void ClickableLayer::OnRemovedFromStage() {
    Node::OnRemovedFromStage();
    if (Tarvel2DGame* game = Tarvel2DGame::Instance(); game != nullptr && registered_) {
        game->Touches().RemoveListener(this);
        registered_ = false;
    }
}

} // namespace tarvel2d
