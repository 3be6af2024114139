#pragma once

#include "objects/ropes/SnotProcessor.h"

namespace lumbrix {

// Builds a "variableSnot": a rope longer than its span by the item's "config/variableSize" pixels,
// its parts still laid along the straight span.
class VariableSnotProcessor : public SnotProcessor {
public:
    using SnotProcessor::SnotProcessor;

protected:
    RopeMetricsWithCoords GetRopeMetricsEndItem(tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                                                Hashtable& item) override;
};

} // namespace lumbrix
