/*
 * Turns each frame's cursor points into touch events. Points are copied, mapped through transform_
 * when it is not identity, and matched by id against the live touches. A new id takes a pooled
 * Touch and is offered to the listeners by priority, and those whose TouchBegin returns true
 * become its owners. Moved touches go only to their owners, and a touch whose id has vanished gets
 * TouchEnd and returns to the pool. DispatchScope marks each dispatch so that RemoveListener can
 * record listeners that the walk over a copied list must pass over.
 */
#include "engine/input/TouchController.h"

#include "engine/input/CursorPoints.h"
#include "engine/util/Comparisons.h"
#include "engine/util/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace tarvel2d {

namespace {

void RemoveFirst(TouchController::ListenerList& list, ITouchListener* listener) {
    // Only the first match goes, so a listener added twice keeps its other entry.
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) {
        list.erase(it);
    }
}

} // namespace

Pool<Touch>& TouchController::TouchPool() {
    // One pool shared by all controllers; the factory gives it a way to make new Touch objects.
    static Pool<Touch> pool([] { return std::make_unique<Touch>(); });
    return pool;
}

Pool<TouchController::ListenerList>& TouchController::ListPool() {
    static Pool<ListenerList> pool;
    return pool;
}

// Priorities sort with a reversed int comparison, so higher priorities are offered touches first.
TouchController::TouchController() : priorities_(64, &Comparisons::IntReverseComparizon) {
    scratch_.reserve(64);
    current_.reserve(16);
    begun_.reserve(16);
    ended_.reserve(16);
    moved_.reserve(16);
    priorityOf_.reserve(64);
    owners_.reserve(16);
    points_.reserve(64);
    removedDuringDispatch_.reserve(16);
    prioritiesScratch_.reserve(16);
}

TouchController::~TouchController() {
    // Touches still live at destruction go back to the pools with their emptied owner lists and
    // get no TouchEnd.
    for (auto& [touch, owners] : owners_) {
        owners->clear();
        ListPool().Free(owners);
        TouchPool().Free(touch);
    }
}

void TouchController::Update(float seconds) {
    const std::vector<CursorPoint>& points = CursorPoints::GetCursorPoints();
    // Copied into points_ so the transform can rewrite positions without changing the source's
    // list.
    points_.assign(points.begin(), points.end());
    TransformTouchesCoords(points_);
    Update(points_);
}

void TouchController::TransformTouchesCoords(std::vector<CursorPoint>& points) const {
    // Skipping the identity case spares a matrix transform per point per frame.
    if (transform_.IsIdentity()) {
        return;
    }
    for (CursorPoint& point : points) {
        point.Position = Matrix4x4::Transform(point.Position, transform_);
    }
}

void TouchController::Update(const std::vector<CursorPoint>& points) {
    current_.clear();
    begun_.clear();
    moved_.clear();
    ended_.clear();

    for (const CursorPoint& point : points) {
        Touch* touch = nullptr;
        // owners_ doubles as the list of live touches; the search is linear in their number.
        for (auto& [live, owners] : owners_) {
            if (live->Id() == point.Id) {
                touch = live;
                break;
            }
        }
        if (touch != nullptr) {
            // A touch counts as moved only if its position changed, so a still finger gets no
            // TouchMove.
            if (point.Position != touch->Position()) {
                moved_.push_back(touch);
            }
            touch->SetPreviousPosition(touch->Position());
            touch->SetPosition(point.Position);
            const Vector2 start = touch->StartPosition();
            const Vector2 max = touch->MaxDistance();
            // Each axis keeps its own peak: start (0,0), then (5,-2) gives (5,2), then (1,8) gives
            // (5,8).
            touch->SetMaxDistance({std::max(max.X, std::abs(point.Position.X - start.X)),
                                   std::max(max.Y, std::abs(point.Position.Y - start.Y))});
        } else {
            // Every field is set, since a pooled object may still hold a previous touch's values.
            touch = TouchPool().New();
            touch->SetId(point.Id);
            touch->SetKind(point.Kind);
            touch->SetPosition(point.Position);
            touch->SetPreviousPosition(point.Position);
            touch->SetStartPosition(point.Position);
            touch->SetMaxDistance({});
            touch->SetStartTime(std::chrono::system_clock::now());
            touch->SetIsActive(true);
            begun_.push_back(touch);
        }
        current_.push_back(touch);
        // Handled is reset every frame, so marking a touch handled stops only the current event's
        // offer.
        touch->SetHandled(false);
    }

    // A live touch whose id is missing from this frame's points ends; it stays in owners_ until
    // SendEndAndRemove takes it out.
    for (auto& [live, owners] : owners_) {
        if (std::find(current_.begin(), current_.end(), live) == current_.end()) {
            ended_.push_back(live);
            live->SetHandled(false);
            live->SetIsActive(false);
        }
    }

    // Begin, then move, then end; a touch that begins this frame cannot also be in moved_ or
    // ended_, since both come from touches already live.
    SendBegin();
    SendMove();
    SendEndAndRemove();
    // Drops the last copied list so it holds no listener pointers between frames.
    scratch_.clear();
}

void TouchController::SendBegin() {
    for (Touch* touch : begun_) {
        if (touch->Handled()) {
            continue;
        }
        // Every begun touch gets an owners entry, even if no listener takes it, so it is tracked
        // until its id disappears.
        ListenerList* owners = ListPool().New();
        owners->clear();
        owners_.emplace_back(touch, owners);
        // Snapshots: a priority registered during the dispatch joins from the next touch on.
        prioritiesScratch_.assign(priorities_.begin(), priorities_.end());
        // One scope spans all priorities of this touch, so a removal during any of them is passed
        // over for the rest of the touch's offer.
        DispatchScope scope(*this);
        for (int priority : prioritiesScratch_) {
            if (touch->Handled()) {
                break;
            }
            // operator[] finds an existing list here, because AddListener creates the list
            // whenever it adds a priority.
            const ListenerList& listeners = listeners_[priority];
            // Copied, because a listener's TouchBegin may add or remove listeners of this
            // priority.
            scratch_.assign(listeners.begin(), listeners.end());
            for (ITouchListener* listener : scratch_) {
                if (WasRemovedDuringDispatch(listener)) {
                    continue;
                }
                // A listener removed during its own call takes nothing.
                if (listener->TouchBegin(*touch) && !WasRemovedDuringDispatch(listener)) {
                    owners->push_back(listener);
                }
                if (touch->Handled()) {
                    break;
                }
            }
        }
    }
}

void TouchController::SendMove() {
    for (Touch* touch : moved_) {
        if (touch->Handled()) {
            continue;
        }
        ListenerList* owners = FindOwners(touch);
        if (owners == nullptr) {
            continue;
        }
        // Work on a copy: a listener may remove listeners while it is called.
        scratch_.assign(owners->begin(), owners->end());
        DispatchScope scope(*this);
        std::size_t i = 0;
        for (; i < scratch_.size(); ++i) {
            ITouchListener* listener = scratch_[i];
            if (WasRemovedDuringDispatch(listener)) {
                continue;
            }
            if (!listener->TouchMove(*touch)) {
                // A listener returning false from TouchMove gives up the touch: no more moves and
                // no TouchEnd for it.
                RemoveFirst(*owners, listener);
            }
            if (touch->Handled()) {
                // i steps past the listener that set Handled, so that one keeps the touch: with
                // owners A, B, C and B setting Handled, only C is dropped.
                ++i;
                break;
            }
        }
        // The owners after the one that marked the touch handled lose it.
        for (; i < scratch_.size(); ++i) {
            RemoveFirst(*owners, scratch_[i]);
        }
    }
}

void TouchController::SendEndAndRemove() {
    for (Touch* touch : ended_) {
        auto it =
            std::find_if(owners_.begin(), owners_.end(), [touch](const auto& e) { return e.first == touch; });
        if (it == owners_.end()) {
            continue;
        }
        ListenerList* owners = it->second;
        // Erased from owners_ before TouchEnd runs, so a RemoveListener called from a TouchEnd no
        // longer edits this list.
        owners_.erase(it);
        SendEnd(*touch, *owners);
        // Emptied before returning to the pool so a later touch starts with no owners.
        owners->clear();
        ListPool().Free(owners);
        // Only now: listeners may still read the touch during their TouchEnd.
        TouchPool().Free(touch);
    }
}

void TouchController::SendEnd(Touch& touch, ListenerList& owners) {
    // The owners are no longer among the live touches, so removals do not reach the list: an owner
    // removed (or destroyed) by an earlier one's TouchEnd is passed over here.
    DispatchScope scope(*this);
    for (ITouchListener* listener : owners) {
        if (WasRemovedDuringDispatch(listener)) {
            continue;
        }
        listener->TouchEnd(touch);
        // Handled set during the end stops the TouchEnd of the remaining owners too.
        if (touch.Handled()) {
            break;
        }
    }
}

TouchController::DispatchScope::DispatchScope(TouchController& controller) : controller_(controller) {
    // Cleared on entry and exit, so removals recorded in one dispatch never skip listeners in the
    // next.
    controller_.removedDuringDispatch_.clear();
    controller_.dispatching_ = true;
}

TouchController::DispatchScope::~DispatchScope() {
    controller_.dispatching_ = false;
    controller_.removedDuringDispatch_.clear();
}

TouchController::ListenerList* TouchController::FindOwners(const Touch* touch) const {
    for (const auto& [live, owners] : owners_) {
        if (live == touch) {
            return owners;
        }
    }
    return nullptr;
}

bool TouchController::WasRemovedDuringDispatch(ITouchListener* listener) const {
    return std::find(removedDuringDispatch_.begin(), removedDuringDispatch_.end(), listener) !=
           removedDuringDispatch_.end();
}

void TouchController::AddListener(ITouchListener* listener, int priority) {
    if (listener == nullptr) {
        // A null listener throws before any state changes.
        throw ArgumentNullException("listener");
    }
    auto found = listeners_.find(priority);
    if (found == listeners_.end()) {
        // A priority joins priorities_ only when its list is first created; lists are never erased
        // here, so a priority stays in the order after its last listener leaves.
        found = listeners_.emplace(priority, ListenerList{}).first;
        found->second.reserve(16);
        if (!priorities_.Contains(priority)) {
            priorities_.Add(priority);
        }
    }
    found->second.push_back(listener);
    priorityOf_[listener] = priority;
}

void TouchController::RemoveListener(ITouchListener* listener) {
    auto found = priorityOf_.find(listener);
    if (found == priorityOf_.end()) {
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }
    const int priority = found->second;
    priorityOf_.erase(found);
    // The listener leaves the owners of every live touch at once, so it gets no further moves or
    // ends for them.
    for (auto& [touch, owners] : owners_) {
        RemoveFirst(*owners, listener);
    }
    if (dispatching_) {
        // Recorded so the walks over copied lists in the current dispatch pass it over.
        removedDuringDispatch_.push_back(listener);
    }
    RemoveFirst(listeners_[priority], listener);
}

const TouchController::ListenerList& TouchController::GetListeners(int priority) const {
    // A static empty list lets a missing priority be returned by reference without inserting it
    // into listeners_.
    static const ListenerList empty;
    auto found = listeners_.find(priority);
    return found == listeners_.end() ? empty : found->second;
}

const TouchController::ListenerList* TouchController::GetOwners(const Touch& touch) const {
    return FindOwners(&touch);
}

} // namespace tarvel2d
