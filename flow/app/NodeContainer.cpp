#include "flow/app/NodeContainer.h"

namespace lumbrix {

void NodeContainer::OnAddedToStage() {
    Node::OnAddedToStage();
    // Built once: a container shown again keeps what it holds.
    if (content_ || building_ || !factory_)
        return;
    std::shared_ptr<tarvel2d::Node> made = factory_();
    if (!made)
        return;
    // The rest of a stepped build starts with the next update, not in the one that made the start.
    if (step_)
        building_ = std::move(made);
    else {
        content_ = std::move(made);
        AddChild(content_, 0);
    }
}

void NodeContainer::Update(float seconds) {
    Node::Update(seconds);
    if (!building_ || !step_(*building_))
        return;
    content_ = std::move(building_);
    AddChild(content_, 0);
}

void NodeContainer::Dispose(bool disposing) {
    Node::Dispose(disposing);
    if (content_)
        content_->Dispose();
    if (building_)
        building_->Dispose();
}

} // namespace lumbrix
