#pragma once

#include "content/builder/standins/SnotProcessor.h"

namespace lumbrix::standin {

// Stand-in for the trampoline processor, which names its own key and rope part length.
class TrampolineSnotProcessor : public SnotProcessor {
public:
    explicit TrampolineSnotProcessor(LevelBuilderBase* builder)
        : SnotProcessor("trampoline", builder, 0.6666667f) {}
};

} // namespace lumbrix::standin
