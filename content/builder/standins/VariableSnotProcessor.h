#pragma once

#include "content/builder/standins/SnotProcessor.h"

namespace lumbrix::standin {

// Stand-in for the variable rope processor: as the rope stand-in, under its own name.
class VariableSnotProcessor : public SnotProcessor {
public:
    using SnotProcessor::SnotProcessor;
};

} // namespace lumbrix::standin
