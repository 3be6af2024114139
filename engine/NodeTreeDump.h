#pragma once

#include "engine/Letterbox.h"

#include <string>

namespace tarvel2d {

class Node;

// The node tree as drawn in the last frame, as JSON for tools and picture tests: one object a node
// in draw order (parents before children), with its parent's index, its C++ type, its kind (node,
// sprite, label, layer, anchor), its sprite's name (a movie clip's: its clip's, as "clip"), whether
// it and all its parents are visible, its accumulated opacity and colour, and in the drawable's
// pixels (the game area's top left at box.Offset, y down) the rectangle it draws ("rect") and, for a
// clickable node on stage, the rectangle that takes its touches ("touch"); labels add their text.
class NodeTreeDump {
public:
    static std::string Json(Node& root, const Letterbox& box);
    // False when the file cannot be written.
    static bool Write(Node& root, const Letterbox& box, const std::string& path);
};

} // namespace tarvel2d
