/*
 * Keeps one process-wide mouse state and turns each frame's mouse snapshot into events: wheel
 * changes measured against a stored baseline, down and up edges for three buttons, and mouse-over
 * and mouse-out for registered nodes. Each registered node sits in one of two lists, NotUnder or
 * Under. A map from each node to its side and list iterator makes registration and moves between
 * the lists take constant time. Each update checks the nodes not under the cursor first, then the
 * ones under it, and moves and notifies those whose hit test flipped. Reset returns everything to
 * its first state.
 */
#include "engine/scene/MouseController.h"

#include "engine/input/IInputServices.h"
#include "engine/input/IInputSource.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeHitTest.h"
#include "engine/util/Exceptions.h"

#include <list>
#include <unordered_map>
#include <vector>

namespace tarvel2d {

namespace {

struct Entry {
    bool Under = false;
    // Points into the list that Under selects, so the node can be erased or spliced without a
    // search.
    std::list<IMouseOverNode*>::iterator Position;
};

struct MouseState {
    bool Left = false;
    bool Right = false;
    bool Middle = false;
    // The last wheel reading; Wheel events carry the difference from it.
    int WheelBaseline = 0;
    bool Initialized = false;
    Vector2 Cursor;
    std::list<IMouseOverNode*> NotUnder;
    std::list<IMouseOverNode*> Under;
    std::unordered_map<const IMouseOverNode*, Entry> Entries;
    EventSender<> LeftDown, LeftUp, MiddleDown, MiddleUp, RightDown, RightUp;
    EventSender<int> Wheel;
    // The buffer for ProcessList's snapshot, kept here so its capacity carries over between passes
    // and frames.
    std::vector<IMouseOverNode*> Scratch;
};

MouseState& State() {
    // A function-local static, created on first use and shared by every static member of
    // MouseController.
    static MouseState state;
    return state;
}

bool IsUnder(IMouseOverNode& node, Vector2 point) {
    return IsNodeUnder(node.MouseOverTarget(), node.Bounds(), point);
}

} // namespace

void MouseController::Update(float seconds) {
    IInputServices* game = IInputServices::Current();
    IInputSource* source = game != nullptr ? game->InputSource() : nullptr;
    if (source == nullptr) {
        return;
    }
    IInputSource& input = *source;
    MouseState& state = State();
    if (!state.Initialized) {
        state.Initialized = true;
        // The first reading becomes the baseline, so a wheel that has already moved when the game
        // starts produces no event.
        state.WheelBaseline = input.GetMouse().ScrollWheel;
    }
    // While input is disabled or the host is inactive, the cursor, buttons and hover state are
    // frozen. A button released meanwhile shows up as an up edge on the next active update,
    // because held still says down.
    if (!game->InputEnabled() || !game->IsHostActive()) {
        return;
    }
    Process(input.GetMouse());
}

void MouseController::Process(const MouseSnapshot& mouse) {
    MouseState& state = State();
    // The wheel goes first, then the cursor is stored before the buttons, so button handlers
    // already see this frame's CursorPosition, and the hover checks run last with the same cursor.
    DispatchScroll(mouse.ScrollWheel);
    state.Cursor = mouse.Position;
    ProcessButton(mouse.Left, state.Left, state.LeftDown, state.LeftUp);
    ProcessButton(mouse.Right, state.Right, state.RightDown, state.RightUp);
    ProcessButton(mouse.Middle, state.Middle, state.MiddleDown, state.MiddleUp);
    ProcessMouseOver();
}

void MouseController::DispatchScroll(int wheel) {
    MouseState& state = State();
    // Example: with a baseline of 0, a reading of 240 sends 240 and makes 240 the baseline; a
    // second reading of 240 sends nothing.
    if (wheel != state.WheelBaseline) {
        const int delta = wheel - state.WheelBaseline;
        state.WheelBaseline = wheel;
        state.Wheel.SendObject(delta);
    }
}

void MouseController::ProcessButton(bool now, bool& held, EventSender<>& down, EventSender<>& up) {
    // Only changes send events: held mirrors the last state seen, so a button held for many frames
    // sends a single down.
    if (now && !held) {
        held = true;
        down.SendEvent();
    } else if (!now && held) {
        held = false;
        up.SendEvent();
    }
}

void MouseController::ProcessMouseOver() {
    // NotUnder goes first: a node that enters is moved to Under, and the second pass finds it
    // already under, so it gets no MouseOut in the same update.
    ProcessList(false);
    ProcessList(true);
}

void MouseController::ProcessList(bool under) {
    MouseState& state = State();
    std::list<IMouseOverNode*>& from = under ? state.Under : state.NotUnder;
    std::list<IMouseOverNode*>& to = under ? state.NotUnder : state.Under;
    // A snapshot: the handlers may register or unregister nodes.
    std::vector<IMouseOverNode*>& scratch = state.Scratch;
    scratch.assign(from.begin(), from.end());
    for (IMouseOverNode* node : scratch) {
        auto entry = state.Entries.find(node);
        // Skips nodes that an earlier handler in this pass removed or moved to the other side.
        if (entry == state.Entries.end() || entry->second.Under != under) {
            continue;
        }
        Node& target = node->MouseOverTarget();
        // Off-stage, hidden or non-interactive targets keep their side and get no event, so a
        // hovered node that becomes hidden gets no MouseOut until it can be tested again.
        if (!target.RootInteractionsEnabled() || !target.RootVisible() ||
            IsUnder(*node, state.Cursor) == under) {
            continue;
        }
        // The node is moved before its handler is called, so a handler asking IsUnderCursor
        // already sees the new side.
        to.splice(to.end(), from, entry->second.Position);
        entry->second = {!under, std::prev(to.end())};
        // Kept for the call: a handler may drop the node's last reference (its panel closing). A
        // node destroyed meanwhile has left the entries and is passed over above.
        std::shared_ptr<Node> held = target.weak_from_this().lock();
        if (under) {
            node->MouseOut();
        } else {
            node->MouseOver();
        }
    }
    scratch.clear();
}

Vector2 MouseController::CursorPosition() {
    return State().Cursor;
}

void MouseController::AddMouseOverNode(IMouseOverNode& node) {
    MouseState& state = State();
    // The node's address is the key; registering the same node twice throws before either list
    // changes.
    if (state.Entries.contains(&node)) {
        throw ArgumentException("An item with the same key has already been added.", "key");
    }
    state.NotUnder.push_back(&node);
    // New nodes start as not under the cursor, so the next update sends MouseOver if the cursor is
    // already on them.
    state.Entries[&node] = {false, std::prev(state.NotUnder.end())};
}

void MouseController::RemoveMouseOverNode(IMouseOverNode& node) {
    MouseState& state = State();
    auto found = state.Entries.find(&node);
    if (found == state.Entries.end()) {
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }
    (found->second.Under ? state.Under : state.NotUnder).erase(found->second.Position);
    state.Entries.erase(found);
}

bool MouseController::IsMouseOverNode(const IMouseOverNode& node) {
    return State().Entries.contains(&node);
}

bool MouseController::IsUnderCursor(const IMouseOverNode& node) {
    auto found = State().Entries.find(&node);
    return found != State().Entries.end() && found->second.Under;
}

EventSender<>& MouseController::LeftButtonDown() {
    return State().LeftDown;
}
EventSender<>& MouseController::LeftButtonUp() {
    return State().LeftUp;
}
EventSender<>& MouseController::MiddleButtonDown() {
    return State().MiddleDown;
}
EventSender<>& MouseController::MiddleButtonUp() {
    return State().MiddleUp;
}
EventSender<>& MouseController::RightButtonDown() {
    return State().RightDown;
}
EventSender<>& MouseController::RightButtonUp() {
    return State().RightUp;
}
EventSender<int>& MouseController::Wheel() {
    return State().Wheel;
}

void MouseController::Reset() {
    MouseState& state = State();
    state.Left = state.Right = state.Middle = false;
    state.WheelBaseline = 0;
    // With Initialized false, the next Update takes a fresh wheel baseline.
    state.Initialized = false;
    state.Cursor = {};
    state.NotUnder.clear();
    state.Under.clear();
    state.Entries.clear();
    for (EventSender<>* e : {&state.LeftDown, &state.LeftUp, &state.MiddleDown, &state.MiddleUp,
                             &state.RightDown, &state.RightUp}) {
        // Subscribers are dropped as well, so handlers added before a Reset never fire after it.
        e->Clear();
    }
    state.Wheel.Clear();
}

} // namespace tarvel2d
