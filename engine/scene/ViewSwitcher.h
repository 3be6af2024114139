#pragma once

#include "engine/scene/Node.h"
#include "engine/util/EventSender.h"

#include <functional>
#include <memory>

namespace tarvel2d {

// A container that shows one child view at a time: the previous view is hidden (through the
// optional HideHandler) and removed before the new one is shown.
class ViewSwitcher : public Node {
public:
    using ShowAction = std::function<void(Node& view)>;
    // Runs the continuation when the view is hidden.
    using HideAction = std::function<void(Node& view, std::function<void()> hidden)>;

    const std::shared_ptr<Node>& CurrentView() const { return currentView_; }
    void SetCurrentView(std::shared_ptr<Node> view);

    void SetShowHandler(ShowAction handler) { showHandler_ = std::move(handler); }
    void SetHideHandler(HideAction handler) { hideHandler_ = std::move(handler); }
    // Raised with the view about to be shown.
    EventSender<Node*>& BeforeShowEvent() { return beforeShowEvent_; }

private:
    void Show();
    void HidePrevious();
    void OnPreviousViewHide(const std::weak_ptr<Node>& hidden);

    ShowAction showHandler_;
    HideAction hideHandler_;
    std::shared_ptr<Node> currentView_;
    std::shared_ptr<Node> previousView_;
    EventSender<Node*> beforeShowEvent_;
};

} // namespace tarvel2d
