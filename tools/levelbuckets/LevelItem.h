#pragma once

#include "BucketTable.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace lumbrix::levelbuckets {

// A box in level pixels, y up.
struct Box {
    float Left = 0.0f;
    float Bottom = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    bool Empty = true;

    void Add(float x, float y);
};

// One item of a level file (an entry of a group's "children") as the layout sees it: what it is,
// where it lies, and how to move it.
class LevelItem {
public:
    enum class Role {
        // Static ground and stones: may run past the level's edges, and carry the floor into a band.
        Ground,
        // What the player plays with or aims at: must lie wholly inside the shown area.
        Object,
        // Looks only (foregrounds, lianas, the background creature) or no place (joints, the light).
        Scenery,
    };

    // Physics units are 30 level pixels.
    static constexpr float Unit = 30.0f;
    // The radius of the knob drawn at a rope's or a band's end, in level pixels.
    static constexpr float EndKnob = 16.0f;
    // How far below the balloon the end of its tail hangs as the level starts, in level pixels.
    static constexpr float BalloonTail = 36.0f;

    LevelItem(pugi::xml_node node, int index);

    // The item's id, else "#<index>" (its place among the level's items, from 0).
    const std::string& Name() const { return name_; }
    // "type", "clipType" (or ""), "viewType" (or "") of its config.
    const std::string& Type() const { return type_; }
    const std::string& Clip() const { return clip_; }
    const std::string& View() const { return view_; }
    Role GetRole() const { return role_; }
    // "spikes (SimpleSpikesBodyClip)", for messages.
    std::string Describe() const;

    // Its body, outline or ends, in level pixels (empty when it has no place).
    Box Extent() const;
    // The ground's width along a line: the span of its outline at height y (level pixels); empty when
    // the outline does not reach it.
    Box SpanAt(float y) const;
    // Moves every place of the item that is the level's (not its shapes' or texts' own) by the offset
    // in level pixels.
    void MoveBy(Offset by);
    // Whether a finger put down at the point (level pixels) takes the item: near a rope's or a band's
    // end or a balloon's tail end, else on its body. Scenery takes none.
    bool Takes(Offset at) const;

private:
    // Outline points in level pixels: vertices, shapes, plasticine points, rope and band ends.
    std::vector<Offset> Outline() const;

    pugi::xml_node node_;
    std::string name_;
    std::string type_;
    std::string clip_;
    std::string view_;
    Role role_ = Role::Scenery;
};

// The items of a level document, in file order.
std::vector<LevelItem> LevelItems(pugi::xml_document& document);

} // namespace lumbrix::levelbuckets
