#pragma once

#include <string>

namespace tarvel2d {

struct ContentUtil {
    // "" at scale 1, else "_x" and 1/scale in shortest form with '.' turned into '_' (0.75 gives
    // "_x1_3333334").
    static std::string GetResourcesSuffix(float scale);
};

} // namespace tarvel2d
