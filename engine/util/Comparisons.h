#pragma once

namespace tarvel2d {

struct Comparisons {
    // Descending order of ints.
    static int IntReverseComparizon(int a, int b) { return a > b ? -1 : (b > a ? 1 : 0); }
};

} // namespace tarvel2d
