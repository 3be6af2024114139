#include "flow/app/NodeContainer.h"

namespace lumbrix {

void NodeContainer::OnAddedToStage() {
    Node::OnAddedToStage();
    // Built once: a container shown again keeps what it holds.
    if (content_ || !factory_)
        return;
    content_ = factory_();
    if (content_)
        AddChild(content_, 0);
}

void NodeContainer::Dispose(bool disposing) {
    Node::Dispose(disposing);
    if (content_)
        content_->Dispose();
}

} // namespace lumbrix
