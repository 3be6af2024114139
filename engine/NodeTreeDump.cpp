/*
 * Walks the node tree depth first and builds one JSON object per node. Each object is appended
 * before the node's children, so its index is its place in draw order and its children name that
 * index as parent. The dynamic type picks the kind and the rectangle: colour layers use their quad
 * corners, sprites their tile size and anchor, and other anchor nodes their bounds. Each rectangle
 * is mapped through the letterbox into drawable pixels as an axis-aligned box, and Json prints the
 * array one node a line.
 */
#include "engine/NodeTreeDump.h"

#include "engine/animation/MultiframeSprite.h"
#include "engine/scene/AnchorNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/util/TypeName.h"

#include <nlohmann/json.hpp>


#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>

namespace tarvel2d {

namespace {

// The four corners, already in logical pixels, as [x, y, width, height] in drawable pixels.
nlohmann::json DumpRect(const std::array<Vector2, 4>& logical, const Letterbox& box) {
    // Starting both extremes at the first corner keeps min and max correct for any rotation; the
    // loop then revisits that corner without effect.
    Vector2 low = logical[0] * box.Scale + box.Offset;
    Vector2 high = low;
    for (const Vector2& corner : logical) {
        const Vector2 p = corner * box.Scale + box.Offset;
        low = Vector2::Min(low, p);
        high = Vector2::Max(high, p);
    }
    // For a rotated node the box encloses all four corners, so it can be larger than the area the
    // node covers.
    return {low.X, low.Y, high.X - low.X, high.Y - low.Y};
}

// A rectangle in the node's own coordinates through its global matrix.
nlohmann::json DumpLocalRect(float x0, float y0, float x1, float y1, const VisualState& state,
                             const Letterbox& box) {
    const Matrix4x4& m = state.GlobalMatrix;
    return DumpRect({Matrix4x4::Transform({x0, y0}, m), Matrix4x4::Transform({x1, y0}, m),
                     Matrix4x4::Transform({x0, y1}, m), Matrix4x4::Transform({x1, y1}, m)},
                    box);
}

nlohmann::json DumpBounds(const Rectangle& r, const VisualState& state, const Letterbox& box) {
    return DumpLocalRect(static_cast<float>(r.X), static_cast<float>(r.Y), static_cast<float>(r.X + r.Width),
                         static_cast<float>(r.Y + r.Height), state, box);
}

void DumpNode(Node& node, int parent, bool parentVisible, const Letterbox& box, nlohmann::json& out) {
    // Taken before push_back, so the index equals the slot this item will fill.
    const int index = static_cast<int>(out.size());
    // Visibility accumulates: one hidden ancestor marks its whole subtree invisible, yet the walk
    // still descends into it.
    const bool visible = parentVisible && node.Visible();
    nlohmann::json item{
        {"id", index}, {"parent", parent}, {"type", TypeName(typeid(node))}, {"visible", visible}};
    if (node.Name())
        item["name"] = *node.Name();
    const VisualState* state = node.GetVisualState();
    if (state != nullptr) {
        item["alpha"] = state->Alpha;
        item["color"] = {state->Color.R(), state->Color.G(), state->Color.B()};
    }
    std::string kind = "node";
    if (auto* layer = dynamic_cast<LayerColor*>(&node)) {
        kind = "layer";
        // The quad's positions are used as they stand; no node matrix is applied to them.
        const Quad& quad = layer->Quad();
        auto at = [](const Vertex& v) { return Vector2(v.Position.X, v.Position.Y); };
        item["rect"] =
            DumpRect({at(quad.TopLeft), at(quad.TopRight), at(quad.BottomLeft), at(quad.BottomRight)}, box);
    } else if (auto* anchor = dynamic_cast<AnchorNode*>(&node)) {
        kind = "anchor";
        if (auto* label = dynamic_cast<Label*>(&node)) {
            kind = "label";
            item["text"] = label->Text();
        }
        // Without a visual state there is no global matrix, so such anchor nodes get neither rect
        // nor touch.
        if (state != nullptr) {
            if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
                kind = "sprite";
                if (sprite->SpriteData())
                    item["sprite"] = sprite->SpriteData()->Name();
                // A movie clip's frames come from its clip data.
                if (auto* clip = dynamic_cast<MultiframeSprite*>(sprite);
                    clip != nullptr && clip->SourceData())
                    item["clip"] = clip->SourceData()->Name();
                // As the sprite's quad is laid out.
                const Rectangle tile = sprite->GetTileRectangle();
                // Example: a 64x32 tile at texture scale 0.5 with Axis (1,1) gives size 32x16; an
                // anchor of (16,8) spans the rect from (-16,-8) to (16,8) in node space.
                const Vector2 size =
                    Vector2(static_cast<float>(tile.Width), static_cast<float>(tile.Height)) *
                    sprite->TextureScale() * state->Axis;
                const Vector2 origin = sprite->GetCurrentAnchor() * state->Axis;
                item["rect"] =
                    DumpLocalRect(-origin.X, -origin.Y, size.X - origin.X, size.Y - origin.Y, *state, box);
            } else {
                item["rect"] = DumpBounds(anchor->Bounds(), *state, box);
            }
            // The touch box uses Bounds even for sprites, so it can differ from the drawn rect.
            if (anchor->IsClickRegistered())
                item["touch"] = DumpBounds(anchor->Bounds(), *state, box);
        }
    }
    item["kind"] = kind;
    out.push_back(std::move(item));
    for (const auto& child : node.Children())
        DumpNode(*child, index, visible, box, out);
}

} // namespace

std::string NodeTreeDump::Json(Node& root, const Letterbox& box) {
    nlohmann::json nodes = nlohmann::json::array();
    DumpNode(root, -1, true, box, nodes);
    // The game area is the logical size scaled by the letterbox and placed at its offset.
    const Vector2 area = box.LogicalSize * box.Scale;
    nlohmann::json dump{{"game", {box.Offset.X, box.Offset.Y, area.X, area.Y}}, {"nodes", std::move(nodes)}};
    // One node a line, so that a person can read it too.
    std::string text = "{\"game\": " + dump["game"].dump() + ",\n\"nodes\": [\n";
    const auto& list = dump["nodes"];
    for (std::size_t i = 0; i < list.size(); ++i)
        text += list[i].dump() + (i + 1 < list.size() ? ",\n" : "\n");
    return text + "]}\n";
}

bool NodeTreeDump::Write(Node& root, const Letterbox& box, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file << Json(root, box);
    // The stream's state after writing is false if opening the file or any write failed.
    return static_cast<bool>(file);
}

} // namespace tarvel2d
