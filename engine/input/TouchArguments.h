#pragma once

namespace tarvel2d {

class Node;
class Touch;

// The argument of a node's touch events: the touch, and the node raising the event.
struct TouchArguments {
    tarvel2d::Touch* Touch = nullptr;
    tarvel2d::Node* Node = nullptr;
};

} // namespace tarvel2d
