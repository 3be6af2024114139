#pragma once

#include "objects/ropes/SnotProcessor.h"

namespace lumbrix {

// Builds the background rope creature ("backSnot"): a rope of heavier parts.
class BackSnotProcessor : public SnotProcessor {
public:
    using SnotProcessor::SnotProcessor;

protected:
    float GetDensityTotal(int index, int total) override { return 0.3f; }
};

} // namespace lumbrix
