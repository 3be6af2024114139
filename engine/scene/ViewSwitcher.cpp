#include "engine/scene/ViewSwitcher.h"

namespace tarvel2d {

void ViewSwitcher::SetCurrentView(std::shared_ptr<Node> view) {
    if (view == currentView_) {
        return;
    }
    previousView_ = std::move(currentView_);
    currentView_ = std::move(view);
    if (!previousView_) {
        Show();
    } else {
        HidePrevious();
    }
}

void ViewSwitcher::Show() {
    if (!currentView_) {
        return;
    }
    beforeShowEvent_.SendObject(currentView_.get());
    currentView_->SetInteractionsEnabled(true);
    // A view switched back to while it was still hiding is already here.
    if (currentView_->Parent() != this) {
        AddChild(currentView_, 0);
    }
    if (showHandler_) {
        showHandler_(*currentView_);
    }
}

void ViewSwitcher::HidePrevious() {
    std::shared_ptr<Node> previous = previousView_;
    previous->SetInteractionsEnabled(false);
    std::weak_ptr<Node> hidden = previous;
    if (hideHandler_) {
        // The hide may finish after the switcher is gone; then there is nothing left to do.
        std::weak_ptr<Node> self = weak_from_this();
        const bool shared = !self.expired();
        hideHandler_(*previous, [this, self, shared, hidden] {
            std::shared_ptr<Node> alive = self.lock();
            if (shared && !alive) {
                return;
            }
            OnPreviousViewHide(hidden);
        });
    } else {
        OnPreviousViewHide(hidden);
    }
}

// Each hide knows its own view: a switch made while an earlier hide is pending overwrites the
// recorded previous view, and the earlier continuation must still remove the view it hid.
void ViewSwitcher::OnPreviousViewHide(const std::weak_ptr<Node>& hidden) {
    std::shared_ptr<Node> view = hidden.lock();
    if (view && view != currentView_) {
        view->RemoveFromParent();
    }
    if (previousView_ == view) {
        previousView_.reset();
    }
    if (currentView_ && (currentView_->Parent() != this || currentView_ == view)) {
        Show();
    }
}

} // namespace tarvel2d
