#include "BucketLayout.h"

#include "BucketSolution.h"
#include "LevelItem.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace lumbrix::levelbuckets {

const std::vector<Bucket>& Bucket::All() {
    static const std::vector<Bucket> buckets{{"", 640.0f}, {"16X9", 600.0f}, {"4X3", 750.0f}};
    return buckets;
}

namespace {

// The master's size: the logical screen of the base bucket.
constexpr float MasterWidth = 1066.0f;
constexpr float MasterHeight = 640.0f;
// What moves down keeps this much above the bottom edge, where it can, and ground this much of its
// top in view.
constexpr float BottomClearance = 8.0f;
constexpr float GroundShown = 20.0f;
// Places and sizes may be this far off from rounding in the files.
constexpr float Slack = 0.5f;
// A fill reaches this far into the item it carries on, behind it, so no seam shows.
constexpr float FillOverlap = 20.0f;
// The look of a fill with no view of its own to copy: a stone, whose outline inside its picture
// measures about this much (level pixels at scale 1).
constexpr const char* StoneView = "McStoneView2";
constexpr Offset StoneOutline{105.0f, 76.0f};
// The balloon's chapter: its camera fits the whole level and its backgrounds are fitted to the view.
constexpr int NewFriendChapter = 5;
// A ceiling is stones about this wide, side by side.
constexpr float CeilingStone = 200.0f;
// Their layer: behind the ropes (4) and what else may hang under the master's top, whose eyes and
// ends the stones' rounded feet would otherwise hide.
constexpr int CeilingLayer = 3;

std::string Pixels(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return std::string(text) == "-0" ? "0" : text;
}

std::string Units(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result == "-0" ? "0" : result;
}

std::optional<float> Attribute(const pugi::xml_node& node, const char* name) {
    if (!node.attribute(name))
        return std::nullopt;
    return ParseNumber(node.attribute(name).value());
}

// A ground item's fill: a copy of its look (or a stone's) drawn behind it over a box.
struct Fill {
    std::string Name;
    std::string View;
    Box Area;
    Offset Outline;
    int Layer = 3;
};

// The size the item's view draws at scale 1, from its outline and scale; none when it cannot tell.
std::optional<Offset> ViewOutline(const LevelItem& item, const pugi::xml_node& node) {
    const pugi::xml_node config = node.child("config");
    const pugi::xml_node scale = config.child("scale");
    const float turned = Attribute(config, "rotation").value_or(0.0f);
    if (item.View().empty() || !scale || std::fmod(std::abs(turned), 180.0f) > 0.01f)
        return std::nullopt;
    const Box extent = item.Extent();
    const float sx = std::abs(Attribute(scale, "x").value_or(0.0f));
    const float sy = std::abs(Attribute(scale, "y").value_or(0.0f));
    if (extent.Empty || sx < 1e-3f || sy < 1e-3f || extent.Right - extent.Left < 1.0f || extent.Top - extent.Bottom < 1.0f)
        return std::nullopt;
    return Offset{(extent.Right - extent.Left) / sx, (extent.Top - extent.Bottom) / sy};
}

std::optional<Fill> FillFor(const LevelItem& item, const pugi::xml_node& node, float from, float to, float at,
                            std::vector<std::string>& errors, const std::string& where) {
    Box span = item.SpanAt(at);
    if (span.Empty || span.Right - span.Left < 1.0f)
        return std::nullopt;
    // Ground that shows nothing leaves nothing to carry on.
    if (item.GetRole() == LevelItem::Role::Ground && item.View().empty() && item.Type() != "plasticine")
        return std::nullopt;
    Fill fill;
    fill.Name = item.Name() + "Fill";
    const std::optional<Offset> outline = ViewOutline(item, node);
    if (item.GetRole() == LevelItem::Role::Ground && outline) {
        fill.View = item.View();
        fill.Outline = *outline;
    } else if (item.GetRole() == LevelItem::Role::Ground && !item.View().empty()) {
        errors.push_back(where + "the band beside " + item.Describe() +
                         " cannot be filled: its look is turned or has no scale to copy");
        return std::nullopt;
    } else {
        fill.View = StoneView;
        fill.Outline = StoneOutline;
    }
    const int layer = node.child("config").attribute("z") ? node.child("config").attribute("z").as_int() : 4;
    fill.Layer = layer - 1;
    fill.Area.Add(span.Left, from);
    fill.Area.Add(span.Right, to);
    return fill;
}

void AddFill(pugi::xml_node children, const Fill& fill) {
    const std::size_t index = static_cast<std::size_t>(std::distance(children.begin(), children.end()));
    pugi::xml_node item = children.append_child(("__" + std::to_string(index)).c_str());
    item.append_attribute("__type__") = "NSMutableDictionary";
    pugi::xml_node position = item.append_child("position");
    position.append_attribute("__type__") = "FlashPoint";
    position.append_attribute("x") = Units((fill.Area.Left + fill.Area.Right) / 2.0f / LevelItem::Unit).c_str();
    position.append_attribute("y") = Units((fill.Area.Bottom + fill.Area.Top) / 2.0f / LevelItem::Unit).c_str();
    pugi::xml_node config = item.append_child("config");
    config.append_attribute("__type__") = "NSMutableDictionary";
    config.append_attribute("type") = "foreground";
    config.append_attribute("id") = fill.Name.c_str();
    config.append_attribute("viewType") = fill.View.c_str();
    config.append_attribute("z") = std::to_string(fill.Layer).c_str();
    pugi::xml_node scale = config.append_child("scale");
    scale.append_attribute("__type__") = "FlashPoint";
    scale.append_attribute("x") = Units((fill.Area.Right - fill.Area.Left) / fill.Outline.X).c_str();
    scale.append_attribute("y") = Units((fill.Area.Top - fill.Area.Bottom) / fill.Outline.Y).c_str();
}

void AddPoint(pugi::xml_node parent, const char* name, float x, float y) {
    pugi::xml_node point = parent.append_child(name);
    point.append_attribute("__type__") = "FlashPoint";
    point.append_attribute("x") = Units(x).c_str();
    point.append_attribute("y") = Units(y).c_str();
}

// A static body over the box that shows nothing (level pixels in, physics units written).
void AddWall(pugi::xml_node children, const std::string& name, const Box& area) {
    const std::size_t index = static_cast<std::size_t>(std::distance(children.begin(), children.end()));
    pugi::xml_node item = children.append_child(("__" + std::to_string(index)).c_str());
    item.append_attribute("__type__") = "NSMutableDictionary";
    const float unit = LevelItem::Unit;
    const float halfWidth = (area.Right - area.Left) / 2.0f / unit;
    const float halfHeight = (area.Top - area.Bottom) / 2.0f / unit;
    AddPoint(item, "position", (area.Left + area.Right) / 2.0f / unit, (area.Bottom + area.Top) / 2.0f / unit);
    pugi::xml_node vertices = item.append_child("vertices");
    vertices.append_attribute("__type__") = "NSMutableArray";
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
        AddPoint(vertices, ("__" + std::to_string(i)).c_str(), corners[i][0] * halfWidth, corners[i][1] * halfHeight);
    pugi::xml_node config = item.append_child("config");
    config.append_attribute("__type__") = "NSMutableDictionary";
    config.append_attribute("type") = "polygon";
    config.append_attribute("id") = name.c_str();
}

bool IsStatic(const pugi::xml_node& node) {
    return !node.child("config").attribute("dynamic");
}

} // namespace

namespace {

// One level's layout for one bucket, step by step: the master's items and solution, and what was
// found wrong so far.
struct Layout {
    const std::string& Source;
    const Bucket& Target;
    const std::string Where;
    const float Width;
    std::vector<LevelItem>& Items;
    std::optional<BucketSolution>& Touches;
    BucketLayout::Result& Out;

    LevelItem* Find(const Correction& correction) {
        for (LevelItem& item : Items)
            if (item.Name() == correction.Item)
                return &item;
        Out.Errors.push_back(correction.Where + ": " + Source + " has no item `" + correction.Item + "`");
        return nullptr;
    }

    // The corrections in their order; the shift and the ceiling they ask for are kept for later steps.
    void Correct(const std::vector<Correction>& corrections, std::optional<float>& shift,
                 const Correction*& ceiling) {
        // The fingers the solution puts down on an item the corrections move must move with it (with a
        // moved rope, the drag of its end and the tap on its eye): else the solution aims beside it.
        struct Aimed {
            std::size_t Touch;
            const Correction* By;
            std::string Item;
        };
        std::vector<Aimed> aimed;
        const std::vector<BucketSolution::Touch> touchesBefore =
            Touches ? Touches->Touches() : std::vector<BucketSolution::Touch>{};
        for (const Correction& correction : corrections) {
            switch (correction.What) {
            case Correction::Kind::Ceiling:
                ceiling = &correction;
                break;
            case Correction::Kind::Shift:
                shift = correction.By.Y;
                break;
            case Correction::Kind::Move:
                if (LevelItem* item = Find(correction)) {
                    for (std::size_t i = 0; i < touchesBefore.size(); ++i)
                        if (touchesBefore[i].Begin && item->Takes(touchesBefore[i].At))
                            aimed.push_back({i, &correction, item->Describe()});
                    item->MoveBy(correction.By);
                }
                break;
            case Correction::Kind::Touches:
                if (!Touches)
                    Out.Errors.push_back(correction.Where + ": " + Source + " has no solution");
                else
                    Touches->Move(correction.By, correction.First, correction.Last);
                break;
            }
        }
        if (!Touches)
            return;
        const std::vector<BucketSolution::Touch> after = Touches->Touches();
        for (const Aimed& aim : aimed) {
            const BucketSolution::Touch& touch = touchesBefore[aim.Touch];
            const Offset by = aim.By->By;
            const float dx = after[aim.Touch].At.X - (touch.At.X + by.X);
            const float dy = after[aim.Touch].At.Y - (touch.At.Y + by.Y);
            if (std::hypot(dx, dy) > 0.5f)
                Out.Errors.push_back(aim.By->Where + ": " + Source + ", bucket " + Target.Label() +
                                     ": the solution's touch of line " + std::to_string(touch.Line) + " (frame " +
                                     std::to_string(touch.Frame) + ") at " + Pixels(touch.At.X) + "," +
                                     Pixels(touch.At.Y) + " is put down on " + aim.Item + ", which moves " +
                                     Pixels(by.X) + "," + Pixels(by.Y) +
                                     ", and does not move with it (a `touches` correction)");
        }
    }

    // A shorter bucket: down as far as it is shorter, so its top and what bounces off it stay where the
    // master's screen had them, unless that takes an object, hint or touch near the bottom edge out;
    // and at least as far as brings them all under the top.
    float ShiftDown() const {
        float over = 0.0f;
        float room = MasterHeight;
        for (const LevelItem& item : Items) {
            const Box extent = item.Extent();
            if (extent.Empty || extent.Top <= 0.0f)
                continue;
            if (item.GetRole() == LevelItem::Role::Object) {
                over = std::max(over, extent.Top - Target.Height);
                room = std::min(room, extent.Bottom - BottomClearance);
            } else if (item.GetRole() == LevelItem::Role::Ground) {
                // A floor keeps its top in view, as thick as it showed or as GroundShown.
                room = std::min(room, std::max(0.0f, extent.Top - GroundShown));
            }
        }
        if (Touches)
            for (const BucketSolution::Touch& touch : Touches->Touches()) {
                over = std::max(over, touch.At.Y - Target.Height);
                room = std::min(room, touch.At.Y - BottomClearance);
            }
        const float down = std::clamp(std::floor(room + Slack), 0.0f, MasterHeight - Target.Height);
        return -std::max(down, std::ceil(std::max(0.0f, over - Slack)));
    }

    // The bands: below the bottom edge, as deep as a window of the bucket may show; above the master's
    // top edge when the bucket is taller, up to the level's top.
    std::vector<Fill> BandFills(pugi::xml_document& document, float masterTop) {
        std::vector<Fill> fills;
        int index = 0;
        for (pugi::xml_node group : document.child("level").child("items").children()) {
            for (pugi::xml_node child : group.child("children").children()) {
                const LevelItem item(child, index++);
                const bool fillable = item.GetRole() == LevelItem::Role::Ground ||
                                      (item.GetRole() == LevelItem::Role::Object && IsStatic(child) &&
                                       (item.Type() == "polygon" || item.Type() == "body"));
                const Box extent = item.Extent();
                if (!fillable || extent.Empty)
                    continue;
                // Measured a little inside the item, where it is as wide as it stands. A floor whose
                // foot the master leaves a little above the edge is carried down all the same: else
                // a window that shows more below the level shows it floating over bare background.
                // The floor is judged where the master has it, before the level moved.
                const bool floor = item.GetRole() == LevelItem::Role::Ground &&
                                   extent.Bottom - (masterTop - MasterHeight) <= BucketLayout::FloorReach;
                if ((extent.Bottom <= BucketLayout::EdgeReach || floor) && extent.Top > 0.0f) {
                    const float low = std::max(extent.Bottom, 0.0f);
                    const float at = low + std::min(10.0f, (extent.Top - low) / 2.0f);
                    if (std::optional<Fill> fill =
                            FillFor(item, child, -BucketLayout::Band - FillOverlap,
                                    std::min(extent.Top, low + FillOverlap), at, Out.Errors, Where))
                        fills.push_back(*fill);
                }
                if (Target.Height > masterTop + BucketLayout::EdgeReach &&
                    extent.Top >= masterTop - BucketLayout::TopReach &&
                    extent.Top <= masterTop + BucketLayout::EdgeReach) {
                    const float high = extent.Top;
                    const float at = high - std::min(10.0f, (high - extent.Bottom) / 2.0f);
                    if (std::optional<Fill> fill = FillFor(item, child, std::max(extent.Bottom, high - FillOverlap),
                                                           Target.Height + FillOverlap, at, Out.Errors, Where)) {
                        fill->Name = item.Name() + "FillAbove";
                        fills.push_back(*fill);
                    }
                }
            }
        }
        return fills;
    }

    // Stones side by side, each a little wider than its share so no gap shows, over a wall that stops
    // what flies up.
    void AddCeiling(pugi::xml_node children, const Correction& ceiling, float masterTop) {
        if (Target.Height <= masterTop + BucketLayout::EdgeReach) {
            Out.Errors.push_back(ceiling.Where + ": " + Source + " reaches the top of bucket " + Target.Label() +
                                 ", which needs no ceiling");
            return;
        }
        Box wall;
        wall.Add(-FillOverlap, masterTop);
        wall.Add(Width + FillOverlap, Target.Height + FillOverlap);
        AddWall(children, "ceiling", wall);
        const int stones = static_cast<int>(std::ceil(Width / CeilingStone));
        for (int i = 0; i < stones; ++i) {
            const float share = Width / static_cast<float>(stones);
            Fill stone;
            stone.Name = "ceiling" + std::to_string(i);
            stone.View = StoneView;
            stone.Outline = StoneOutline;
            stone.Layer = CeilingLayer;
            stone.Area.Add(share * (static_cast<float>(i) - 0.2f), masterTop - FillOverlap);
            stone.Area.Add(share * (static_cast<float>(i) + 1.2f), Target.Height + 2.0f * FillOverlap);
            AddFill(children, stone);
            ++Out.Fills;
        }
    }

    // What the player must see lies inside the level's width by the bucket's height.
    void CheckInside(float shift) {
        for (const LevelItem& item : Items) {
            if (item.GetRole() != LevelItem::Role::Object)
                continue;
            const Box box = item.Extent();
            if (box.Empty)
                continue;
            std::string out;
            if (box.Top > Target.Height + Slack)
                out = "reaches y " + Pixels(box.Top) + ", above the top at " + Pixels(Target.Height);
            else if (box.Bottom < -Slack)
                out = "reaches y " + Pixels(box.Bottom) + ", below the bottom edge";
            else if (box.Left < -Slack || box.Right > Width + Slack)
                out = "reaches x " + Pixels(box.Left < -Slack ? box.Left : box.Right) + ", beyond the level's sides";
            if (!out.empty())
                Out.Errors.push_back(Where + item.Describe() + " " + out + " (the level moved " + Pixels(shift) +
                                     " px)");
        }
        if (!Touches)
            return;
        for (const BucketSolution::Touch& touch : Touches->Touches()) {
            // The window's pixel rows show the heights (0, H] and its columns the widths [0, W).
            if (touch.At.X >= 0.0f && touch.At.X < Width && touch.At.Y > 0.0f && touch.At.Y <= Target.Height)
                continue;
            Out.Errors.push_back(Where + "the solution's touch of line " + std::to_string(touch.Line) + " (frame " +
                                 std::to_string(touch.Frame) + ") at " + Pixels(touch.At.X) + "," +
                                 Pixels(touch.At.Y) + " lies outside the window (the level moved " +
                                 Pixels(shift) + " px)");
        }
    }
};

// The backgrounds keep their place against the bucket's bottom edge; a sky also rises with a taller
// bucket's top. The balloon's chapter fits its backgrounds to the view.
void MoveBackgrounds(pugi::xml_node properties, const Bucket& bucket, int chapter) {
    if (chapter == NewFriendChapter || bucket.Height == MasterHeight)
        return;
    const float taller = std::max(0.0f, bucket.Height - MasterHeight);
    for (pugi::xml_node background : properties.child("backgrounds").children()) {
        pugi::xml_node position = background.child("position");
        const float sky = std::string(background.attribute("type").value()).find("Sky") != std::string::npos
                              ? taller
                              : 0.0f;
        const float y = Attribute(position, "y").value_or(0.0f) + bucket.Height - MasterHeight + sky;
        position.attribute("y").set_value(Units(y).c_str());
    }
}

} // namespace

BucketLayout::Result BucketLayout::Make(const std::string& master, const std::string& source, const Bucket& bucket,
                                        const std::vector<Correction>& corrections,
                                        const std::optional<std::string>& solution, int chapter) {
    Result result;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(master.c_str(), pugi::parse_full);
    if (!parsed) {
        result.Errors.push_back(source + ": not a level file (" + parsed.description() + " at byte " +
                                std::to_string(parsed.offset) + ")");
        return result;
    }
    pugi::xml_node properties = document.child("level").child("levelProperties");
    const std::optional<float> width = Attribute(properties, "width");
    const std::optional<float> height = Attribute(properties, "height");
    if (!width || !height || std::abs(*width - MasterWidth) > Slack || std::abs(*height - MasterHeight) > Slack) {
        // Made for a view of its own: the same in every folder.
        result.Level = master;
        result.Solution = solution.value_or("");
        if (!corrections.empty())
            result.Errors.push_back(corrections.front().Where + ": " + source + " is not a " + Pixels(MasterWidth) +
                                    " x " + Pixels(MasterHeight) + " level, which is copied as it is");
        return result;
    }

    std::vector<LevelItem> items = LevelItems(document);
    std::optional<BucketSolution> touches;
    if (solution)
        touches.emplace(*solution);
    Layout layout{source, bucket, source + ", bucket " + bucket.Label() + ": ", *width, items, touches, result};

    std::optional<float> shift;
    const Correction* ceiling = nullptr;
    layout.Correct(corrections, shift, ceiling);
    if (!shift && bucket.Height < MasterHeight)
        shift = layout.ShiftDown();
    shift = shift.value_or(0.0f);
    result.Shift = *shift;
    if (*shift != 0.0f) {
        for (LevelItem& item : items)
            item.MoveBy({0.0f, *shift});
        if (touches)
            touches->Move({0.0f, *shift});
    }

    const float masterTop = MasterHeight + *shift;
    const std::vector<Fill> fills = layout.BandFills(document, masterTop);
    pugi::xml_node children = document.child("level").child("items").first_child().child("children");
    for (const Fill& fill : fills)
        AddFill(children, fill);
    if (ceiling)
        layout.AddCeiling(children, *ceiling, masterTop);
    result.Fills += static_cast<int>(fills.size());
    properties.attribute("height").set_value(Pixels(bucket.Height).c_str());
    MoveBackgrounds(properties, bucket, chapter);

    layout.CheckInside(*shift);
    if (touches)
        result.Solution = touches->Text();

    if (*shift == 0.0f && corrections.empty() && result.Fills == 0 && bucket.Height == MasterHeight) {
        // Nothing to change: the master as it is.
        result.Level = master;
        result.Solution = solution.value_or("");
        return result;
    }
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    result.Level = out.str();
    return result;
}

} // namespace lumbrix::levelbuckets
