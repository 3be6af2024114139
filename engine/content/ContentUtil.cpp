/*
 * Builds the file-name suffix for resources drawn at a given scale.
 */
#include "engine/content/ContentUtil.h"

#include <algorithm>

#include "engine/util/Invariant.h"

namespace tarvel2d {

std::string ContentUtil::GetResourcesSuffix(float scale) {
    if (scale == 1.0f)
        return "";
    // For example, scale 0.5 gives the divisor "2" and so the suffix "_x2".
    std::string divisor = Invariant::FormatFloat(1.0f / scale);
    std::replace(divisor.begin(), divisor.end(), '.', '_');
    return "_x" + divisor;
}

} // namespace tarvel2d
