/*
 * Reads one item node of a level's XML as the layout sees it: a role (ground, object or scenery),
 * a set of outline points in level pixels, and places that can be shifted. The item keeps its pugi
 * node, so MoveBy edits the document the caller loaded and any later read sees the change. Outline
 * appends points from the item's vertices, its shapes and circles, plasticine points, rope and
 * band ends, a balloon's tail and a hint's texts. Extent boxes those points and Takes tests a
 * finger against them, while SpanAt treats only the vertices and points as one closed polygon.
 * LevelItems walks every group's children in file order.
 */
#include "LevelItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lumbrix::levelbuckets {

// The first point sets all four edges at once, so an empty box never mixes its zero defaults into
// the bounds; later points only widen it.
void Box::Add(float x, float y) {
    if (Empty) {
        Left = Right = x;
        Bottom = Top = y;
        Empty = false;
        return;
    }
    Left = std::min(Left, x);
    Right = std::max(Right, x);
    Bottom = std::min(Bottom, y);
    Top = std::max(Top, y);
}

namespace {

// Items of these kinds are looks or settings, not things in play.
constexpr const char* SceneryTypes[] = {"foreground", "liana", "backSnot", "lightPoint", "editorRevoluteJoint"};

// A missing attribute gives pugixml's empty value, which is not a number, so an absent or
// malformed attribute reads as 0.
float Number(const pugi::xml_node& node, const char* name) {
    const std::optional<float> value = ParseNumber(node.attribute(name).value());
    return value.value_or(0.0f);
}

Offset PointOf(const pugi::xml_node& node) {
    return {Number(node, "x"), Number(node, "y")};
}

// Four decimals, no trailing zeros, no "-0".
std::string Text(float value) {
    // For example, 2.5 prints "2.5000" and ends as "2.5"; 3 ends as "3" once the dot goes too;
    // -0.00001 prints "-0.0000", trims to "-0" and comes back as "0". Trimming stops at the dot,
    // so "10.0000" keeps its "10".
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result == "-0" ? "0" : result;
}

// units are physics units. A null node (the item has no such child) is left alone, and a moved
// point is rewritten through Text, so it keeps at most four decimals.
void MovePoint(pugi::xml_node node, Offset units) {
    if (!node)
        return;
    const Offset at = PointOf(node);
    node.attribute("x").set_value(Text(at.X + units.X).c_str());
    node.attribute("y").set_value(Text(at.Y + units.Y).c_str());
}

// The points of a vertex list at a place (both physics units), in level pixels.
void AddVertices(const pugi::xml_node& vertices, Offset at, std::vector<Offset>& outline) {
    // Each vertex is relative to at: with at (2,1) and a vertex (0.5,-1), the point is (2.5,0) in
    // units, or (75,0) in pixels.
    for (const pugi::xml_node& vertex : vertices.children()) {
        const Offset v = PointOf(vertex);
        outline.push_back({(at.X + v.X) * LevelItem::Unit, (at.Y + v.Y) * LevelItem::Unit});
    }
}

// A circle as the four points of its box.
void AddCircle(Offset centre, float radius, std::vector<Offset>& outline) {
    // The four corners cover the circle's bounding square, which is all a box needs. The radius is
    // in physics units, like the centre.
    for (const Offset corner : {Offset{-1, -1}, Offset{1, -1}, Offset{1, 1}, Offset{-1, 1}})
        outline.push_back({(centre.X + corner.X * radius) * LevelItem::Unit,
                           (centre.Y + corner.Y * radius) * LevelItem::Unit});
}

} // namespace

// index is the item's place across all the level's groups and is used only for the fallback name.
LevelItem::LevelItem(pugi::xml_node node, int index) : node_(node) {
    const pugi::xml_node config = node.child("config");
    type_ = config.attribute("type").value();
    clip_ = config.attribute("clipType").value();
    view_ = config.attribute("viewType").value();
    const std::string id = config.attribute("id").value();
    name_ = id.empty() ? "#" + std::to_string(index) : id;
    // An item is scenery when the node has no config, no type, or a type in SceneryTypes. It is
    // ground when it is plasticine, or a polygon with no dynamic attribute at all (the attribute's
    // value is never read) and either no clip or the stone clip. Anything else is an object.
    if (!config || type_.empty() ||
        std::find(std::begin(SceneryTypes), std::end(SceneryTypes), type_) != std::end(SceneryTypes))
        role_ = Role::Scenery;
    else if (type_ == "plasticine" ||
             (type_ == "polygon" && !config.attribute("dynamic") &&
              (clip_.empty() || clip_ == "StoneBodyClip")))
        role_ = Role::Ground;
    else
        role_ = Role::Object;
}

std::string LevelItem::Describe() const {
    const std::string kind = !clip_.empty() ? clip_ : !type_.empty() ? type_ : "no type";
    return "`" + name_ + "` (" + kind + ")";
}

// Points from the different sources are simply appended, and their order does not matter to
// Extent, which only boxes them.
std::vector<Offset> LevelItem::Outline() const {
    std::vector<Offset> outline;
    const pugi::xml_node position = node_.child("position");
    const Offset at = position ? PointOf(position) : Offset{};
    // Item-level vertices are placed relative to the item's position, which is (0,0) when the item
    // has none.
    if (const pugi::xml_node vertices = node_.child("vertices"))
        AddVertices(vertices, at, outline);
    for (const pugi::xml_node& shape : node_.child("shapes").children()) {
        // Where a finger takes hold of the object (a ring's reach), not what it shows.
        if (std::string(shape.child("fixtureConfig").attribute("id").value()) == "touch")
            continue;
        // A shape's own position is relative to the item, so its vertices or circle sit at the sum
        // of the two. A shape with neither vertices nor a radius adds nothing.
        const Offset own = PointOf(shape.child("position"));
        const Offset centre{at.X + own.X, at.Y + own.Y};
        if (const pugi::xml_node vertices = shape.child("vertices"))
            AddVertices(vertices, centre, outline);
        else if (shape.attribute("radius"))
            AddCircle(centre, Number(shape, "radius"), outline);
    }
    if (node_.attribute("radius"))
        AddCircle(at, Number(node_, "radius"), outline);
    // The balloon's tail hangs below it, and its end is where a finger takes the balloon.
    if (clip_ == "BaloonBodyClip")
        outline.push_back({at.X * Unit, at.Y * Unit - BalloonTail});
    // Plasticine points are absolute level places in physics units, not relative to position.
    for (const pugi::xml_node& point : node_.child("points").children()) {
        const Offset p = PointOf(point);
        outline.push_back({p.X * Unit, p.Y * Unit});
    }
    // A rope's or a band's ends are knobs a finger takes.
    for (const char* end : {"start", "end"})
        if (const pugi::xml_node point = node_.child(end))
            AddCircle(PointOf(point), EndKnob / Unit, outline);
    // A hint's texts lie about its place, in its view's scale.
    const pugi::xml_node config = node_.child("config");
    if (type_ == "hint") {
        // Text positions and sizes are pixel offsets from the item, multiplied by the config's
        // scale, which is (1,1) when there is none. Each text adds the four corners of its box.
        const Offset scale = config.child("scale") ? PointOf(config.child("scale")) : Offset{1, 1};
        for (const pugi::xml_node& data : config.children()) {
            // The prefix test takes every config child whose name starts with textData, whatever
            // follows.
            if (std::strncmp(data.name(), "textData", 8) != 0)
                continue;
            const Offset centre = PointOf(data.child("textPosition"));
            const Offset size = PointOf(data.child("textSize"));
            for (const float sx : {-0.5f, 0.5f})
                for (const float sy : {-0.5f, 0.5f})
                    outline.push_back({at.X * Unit + (centre.X + sx * size.X) * scale.X,
                                       at.Y * Unit + (centre.Y + sy * size.Y) * scale.Y});
        }
    }
    // An item with only a position still gets that one point, so its box is not empty; an item
    // with neither outline nor position stays empty.
    if (outline.empty() && position)
        outline.push_back({at.X * Unit, at.Y * Unit});
    return outline;
}

Box LevelItem::Extent() const {
    Box box;
    for (const Offset& p : Outline())
        box.Add(p.X, p.Y);
    return box;
}

// Shapes, circles and knobs are left out here; only the item's own vertices and plasticine points
// form the polygon.
Box LevelItem::SpanAt(float y) const {
    Box span;
    std::vector<Offset> outline;
    const pugi::xml_node position = node_.child("position");
    const Offset at = position ? PointOf(position) : Offset{};
    if (const pugi::xml_node vertices = node_.child("vertices"))
        AddVertices(vertices, at, outline);
    for (const pugi::xml_node& point : node_.child("points").children())
        outline.push_back({PointOf(point).X * Unit, PointOf(point).Y * Unit});
    // Where each edge of the closed outline crosses the line.
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Offset a = outline[i];
        const Offset b = outline[(i + 1) % outline.size()];
        // Edges lying wholly above or below y are skipped, and so are horizontal edges, which
        // would divide by zero. An endpoint exactly on y makes the product 0, so that edge counts.
        if ((a.Y - y) * (b.Y - y) > 0.0f || a.Y == b.Y)
            continue;
        // For a=(0,0), b=(10,20) and y=5, t is 0.25 and the crossing is at x=2.5. The span keeps
        // the leftmost and rightmost crossings.
        const float t = (y - a.Y) / (b.Y - a.Y);
        span.Add(a.X + t * (b.X - a.X), y);
    }
    return span;
}

void LevelItem::MoveBy(Offset by) {
    // The offset comes in pixels and the file holds physics units, so 60 pixels right is 2 units.
    // Vertices and shapes are relative to position and follow it without being touched.
    const Offset units{by.X / Unit, by.Y / Unit};
    MovePoint(node_.child("position"), units);
    MovePoint(node_.child("start"), units);
    MovePoint(node_.child("end"), units);
    for (pugi::xml_node point : node_.child("points").children())
        MovePoint(point, units);
}

bool LevelItem::Takes(Offset at) const {
    if (role_ == Role::Scenery)
        return false;
    // A finger meant for a knob lands within about twice its radius of it.
    const float reach = 2.0f * EndKnob;
    // With EndKnob at 16, a finger within 32 pixels of a point counts as near.
    const auto near = [&](Offset p) { return std::hypot(at.X - p.X, at.Y - p.Y) <= reach; };
    bool ends = false;
    for (const char* end : {"start", "end"}) {
        if (const pugi::xml_node point = node_.child(end)) {
            ends = true;
            const Offset p = PointOf(point);
            if (near({p.X * Unit, p.Y * Unit}))
                return true;
        }
    }
    // An item with a start or an end is taken only at those ends, never on its body.
    if (ends)
        return false;
    if (clip_ == "BaloonBodyClip") {
        const Offset p = PointOf(node_.child("position"));
        if (near({p.X * Unit, p.Y * Unit - BalloonTail}))
            return true;
    }
    // Otherwise the finger must land inside the item's box grown by 16 pixels on every side. An
    // item with no place takes nothing.
    const Box box = Extent();
    return !box.Empty && at.X >= box.Left - EndKnob && at.X <= box.Right + EndKnob && at.Y >= box.Bottom - EndKnob &&
           at.Y <= box.Top + EndKnob;
}

std::vector<LevelItem> LevelItems(pugi::xml_document& document) {
    std::vector<LevelItem> items;
    int index = 0;
    // index keeps counting across groups, so every "#<n>" name is unique within a level.
    for (pugi::xml_node group : document.child("level").child("items").children())
        for (pugi::xml_node item : group.child("children").children())
            items.emplace_back(item, index++);
    return items;
}

} // namespace lumbrix::levelbuckets
