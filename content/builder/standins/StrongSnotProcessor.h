#pragma once

#include "content/builder/standins/SnotProcessor.h"

namespace lumbrix::standin {

// Stand-in for the strong rope processor: as the rope stand-in, under its own name.
class StrongSnotProcessor : public SnotProcessor {
public:
    using SnotProcessor::SnotProcessor;
};

} // namespace lumbrix::standin
