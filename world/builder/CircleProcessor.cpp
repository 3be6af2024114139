#include "world/builder/CircleProcessor.h"

#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"
#include "engine/util/Exceptions.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_circle_shape.h>

namespace lumbrix {

std::unique_ptr<b2Shape> CircleProcessor::CreateShape(Hashtable& item) const {
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_radius = item.GetFloat("radius");
    if (!(circle->m_radius > 0.0f))
        throw tarvel2d::InvalidDataException(ItemValues::Where("radius") + ": a circle's radius is above 0.");
    // The item's "position" already placed the body; reading it again as the centre would put the
    // circle at twice that place.
    const tarvel2d::Vector2 centre =
        centredOnBody_ ? tarvel2d::Vector2::Zero() : ItemValues::Point(item, "position");
    circle->m_p = ToB2(centre);
    return circle;
}

} // namespace lumbrix
