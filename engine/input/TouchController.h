#pragma once

#include "engine/input/CursorPoint.h"
#include "engine/input/ITouchListener.h"
#include "engine/input/Touch.h"
#include "engine/util/IUpdatable.h"
#include "engine/util/Matrix4x4.h"
#include "engine/util/Pool.h"
#include "engine/util/SortedCollection.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace tarvel2d {

// Turns the frame's cursor points into touches that begin, move and end, and offers them to the
// listeners: higher priorities first, registration order within a priority. Every listener that
// takes a touch owns it; only a touch marked Handled stops the offer.
class TouchController : public IUpdatable {
public:
    using ListenerList = std::vector<ITouchListener*>;

    TouchController();
    ~TouchController() override;
    TouchController(const TouchController&) = delete;
    TouchController& operator=(const TouchController&) = delete;

    // Reads the game's cursor points; the elapsed time is not used.
    void Update(float seconds) override;
    // One frame over the given points (the update's work after reading them).
    void Update(const std::vector<CursorPoint>& points);

    // A listener added twice is offered each touch twice.
    void AddListener(ITouchListener* listener, int priority);
    // KeyNotFoundException for a listener that was never added.
    void RemoveListener(ITouchListener* listener);

    // The listeners of a priority in registration order; empty when it has none.
    const ListenerList& GetListeners(int priority) const;
    // The owners of a live touch, or none.
    const ListenerList* GetOwners(const Touch& touch) const;
    int LiveTouchCount() const { return static_cast<int>(owners_.size()); }

    static Pool<Touch>& TouchPool();

private:
    void TransformTouchesCoords(std::vector<CursorPoint>& points) const;
    void SendBegin();
    void SendMove();
    void SendEndAndRemove();
    void SendEnd(Touch& touch, ListenerList& owners);
    ListenerList* FindOwners(const Touch* touch) const;
    bool WasRemovedDuringDispatch(ITouchListener* listener) const;
    static Pool<ListenerList>& ListPool();

    // Marks a dispatch of one touch event: listeners removed meanwhile are recorded and passed over.
    class DispatchScope {
    public:
        explicit DispatchScope(TouchController& controller);
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        TouchController& controller_;
    };

    ListenerList scratch_;
    std::vector<Touch*> current_;
    SortedCollection<int> priorities_;
    std::vector<Touch*> begun_;
    std::vector<Touch*> ended_;
    std::vector<Touch*> moved_;
    std::unordered_map<int, ListenerList> listeners_;
    std::unordered_map<ITouchListener*, int> priorityOf_;
    // Live touches with their owners, in the order they began.
    std::vector<std::pair<Touch*, ListenerList*>> owners_;
    Matrix4x4 transform_ = Matrix4x4::Identity();
    std::vector<CursorPoint> points_;
    // Listeners removed while a dispatch runs; they get nothing more from it.
    std::vector<ITouchListener*> removedDuringDispatch_;
    std::vector<int> prioritiesScratch_;
    bool dispatching_ = false;
};

} // namespace tarvel2d
