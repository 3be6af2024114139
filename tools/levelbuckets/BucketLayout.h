#pragma once

#include "BucketTable.h"

#include <optional>
#include <string>
#include <vector>

namespace lumbrix::levelbuckets {

// An aspect-ratio bucket's level folder and the height its levels take: the root's height at the
// bucket's ratio for the 1066.67 px wide root.
struct Bucket {
    // The folder below Levels/ ("" for the base folder).
    std::string Name;
    // Level pixels.
    float Height = 640.0f;

    // "base", "16X9", "4X3" (the table's names).
    std::string Label() const { return Name.empty() ? "base" : Name; }
    // The base folder, 16:9 and 4:3.
    static const std::vector<Bucket>& All();
};

// One master level (a 5:3 source, 1066 x 640 pixels) laid out for a bucket:
// - the level takes the bucket's height; its items keep their places from the bottom edge up (the
//   camera puts the level's bottom edge on the window's bottom), unless the level is moved: in a
//   shorter bucket it moves down as far as it is shorter, so its top (the level's ceiling) stays
//   where the master's screen had it, unless that takes an object, hint or solution touch closer
//   than 8 px to the bottom edge or leaves less than 20 px of a floor in view, and at least as far
//   as brings them all under the top; or as far as the table's "shift" says;
// - the table's "move" corrections move single items, its "touches" corrections the solution's
//   touches in a span of frames;
// - ground or a fixed object that stands on the bottom edge is carried on through the band a window
//   of the bucket's shapes may show below the level (as is ground whose foot lies just above the
//   edge, the level's floor), and in a taller bucket what hangs from the
//   master's top edge is carried up to the level's top, by a copy of its look (a stone's for an
//   object or a ground with no look to copy) drawn behind it;
// - the backgrounds keep their places from the bottom edge up (the running level places them from
//   the top down), and in a taller bucket a sky is raised by the band above the master's top, as a
//   sky scaled to the screen's width ends a little above the master's top;
// - every object, hint and solution touch must lie inside the shown area (the level's width by the
//   bucket's height); what does not is an error naming the file, the bucket and the item.
// A level of another size (a sample made for a taller or wider view) is copied as it is.
class BucketLayout {
public:
    // How far below the level's bottom edge (and above its top) a window of a bucket may show: a
    // 5:4 window in the 4:3 bucket (root 853 for a level of 750) shows about this much.
    static constexpr float Band = 110.0f;
    // An item within this of the bottom edge stands on it.
    static constexpr float EdgeReach = 3.0f;
    // Ground whose foot lies within this of the bottom edge is the level's floor, though the master
    // leaves a strip under it: it is carried on down through the band as if it stood on the edge.
    static constexpr float FloorReach = 40.0f;
    // An item within this of the master's top edge hangs from it (the master's top band is this
    // narrow), so a taller bucket carries it up to the level's top.
    static constexpr float TopReach = 40.0f;

    struct Result {
        std::string Level;
        // Empty when the level has no solution.
        std::string Solution;
        // The level moved up (down when negative), in pixels.
        float Shift = 0.0f;
        int Fills = 0;
        // Each names the file, the bucket and the item.
        std::vector<std::string> Errors;
    };

    // `source` names the master in messages; `solution` is its solution's text, if it has one;
    // `chapter` the chapter it is played in (the balloon's, 5, fits its backgrounds to the view).
    static Result Make(const std::string& master, const std::string& source, const Bucket& bucket,
                       const std::vector<Correction>& corrections, const std::optional<std::string>& solution,
                       int chapter = 0);
};

} // namespace lumbrix::levelbuckets
