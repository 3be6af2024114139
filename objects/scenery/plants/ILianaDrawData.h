#pragma once

#include "engine/util/Vector2.h"

#include <vector>

namespace lumbrix {

// What a liana strip is drawn through: its points in physics units, read anew every frame. The
// number of points must stay the same for the strip's life.
class ILianaDrawData {
public:
    virtual ~ILianaDrawData() = default;
    virtual const std::vector<tarvel2d::Vector2>& Points() const = 0;
};

// Points kept by whoever moves them; shared with the strip that draws them.
class LianaPoints : public ILianaDrawData {
public:
    LianaPoints() = default;
    explicit LianaPoints(std::vector<tarvel2d::Vector2> points) : points_(std::move(points)) {}

    const std::vector<tarvel2d::Vector2>& Points() const override { return points_; }
    std::vector<tarvel2d::Vector2>& MutablePoints() { return points_; }

private:
    std::vector<tarvel2d::Vector2> points_;
};

} // namespace lumbrix
