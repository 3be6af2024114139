#pragma once

namespace lumbrix {

// A node of a doubly linked list; the list does not own its nodes.
class LinkedListItem {
public:
    virtual ~LinkedListItem() = default;

    LinkedListItem* Previous() const { return previous_; }
    LinkedListItem* Next() const { return next_; }

    // The item goes between this one and its previous.
    void InsertBefore(LinkedListItem* item) {
        if (previous_ != nullptr) {
            previous_->next_ = item;
            item->previous_ = previous_;
        }
        item->next_ = this;
        previous_ = item;
    }
    // The item goes between this one and its next.
    void InsertAfter(LinkedListItem* item) {
        if (next_ != nullptr) {
            next_->previous_ = item;
            item->next_ = next_;
        }
        item->previous_ = this;
        next_ = item;
    }

private:
    LinkedListItem* previous_ = nullptr;
    LinkedListItem* next_ = nullptr;
};

} // namespace lumbrix
