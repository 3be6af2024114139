/*
 * Draws one tuft's lean range and wave offset once at construction; Range comes from the two drawn
 * angles, e.g. −0.2 and 0.3 give 0.5.
 */
#include "objects/grass/WindData.h"

#include "engine/util/Maths.h"

namespace lumbrix {

namespace {

float WindDataRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

} // namespace

WindData::WindData(float maxAngle)
    : MinAngle(maxAngle * WindDataRandom() - maxAngle), MaxAngle(maxAngle * WindDataRandom()),
      Range(MaxAngle - MinAngle), Phase(1.4f * WindDataRandom() - 0.7f) {}

} // namespace lumbrix
