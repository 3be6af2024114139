#pragma once

#include "content/builder/TypeProcessorBase.h"

namespace lumbrix::standin {

// Stand-in for the plasticine ground's processor: takes "plasticine" items and builds nothing yet.
// The ground's own work registers the real processor in its place.
class PlasticineProcessor : public TypeProcessorBase {
public:
    using TypeProcessorBase::TypeProcessorBase;
};

} // namespace lumbrix::standin
