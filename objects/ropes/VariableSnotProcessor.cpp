/*
 * Makes a rope longer than its straight span: the item's "config/variableSize", scaled from pixels
 * to physics units, is added to the span length before the metrics are made.
 */
#include "objects/ropes/VariableSnotProcessor.h"

#include "world/builder/LevelBuilderBase.h"
#include "content/levels/Hashtable.h"
#include "world/physics/Box2DConfig.h"

namespace lumbrix {

RopeMetricsWithCoords VariableSnotProcessor::GetRopeMetricsEndItem(tarvel2d::Vector2 start,
                                                                   tarvel2d::Vector2 end, Hashtable& item) {
    const float extra = item.GetFloat("config/variableSize") * Builder()->Config().Scale;
    return StraightMetrics(start, end, (start - end).Length() + extra, 3);
}

} // namespace lumbrix
