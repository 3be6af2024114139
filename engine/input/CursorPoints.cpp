/*
 * Returns one static list that is cleared and refilled on each call, so a reference from an
 * earlier call sees the newest points.
 */
#include "engine/input/CursorPoints.h"

#include "engine/input/CursorPointsFiller.h"

namespace tarvel2d {

const std::vector<CursorPoint>& CursorPoints::GetCursorPoints() {
    static std::vector<CursorPoint> points = [] {
        std::vector<CursorPoint> list;
        list.reserve(64);
        return list;
    }();
    points.clear();
    CursorPointsFiller::FillPoints(points);
    return points;
}

} // namespace tarvel2d
