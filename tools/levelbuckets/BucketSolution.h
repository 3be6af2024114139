#pragma once

#include "BucketTable.h"

#include <string>
#include <vector>

namespace lumbrix::levelbuckets {

// A level's solution (one levelrun touch a line, "F:X,Y:phase[:finger]" or "F:@id...:phase[:finger]",
// '#' comments) as the layout changes it: touches at points move with the level; touches on an
// object's body stay on it. Lines it does not know are kept as they are (levelrun names them).
class BucketSolution {
public:
    struct Touch {
        int Frame = 0;
        Offset At;
        // The line it came from, from 1.
        int Line = 0;
        // A finger put down (a "begin").
        bool Begin = false;
    };

    explicit BucketSolution(const std::string& text);

    // Every touch at a point moved by the offset; with frames, only those in First..Last.
    void Move(Offset by);
    void Move(Offset by, int first, int last);
    // The touches at points.
    std::vector<Touch> Touches() const;
    std::string Text() const;

private:
    struct Line {
        std::string Raw;
        bool IsTouch = false;
        Touch Step;
        // What follows the point: ":phase[:finger]".
        std::string Rest;
    };
    std::vector<Line> lines_;
};

} // namespace lumbrix::levelbuckets
