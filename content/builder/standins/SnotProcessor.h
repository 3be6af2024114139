#pragma once

#include "content/builder/JointProcessorBase.h"

namespace lumbrix::standin {

// Stand-in for the rope processor: keeps its key and the longest rope part (physics units), takes
// its items and builds nothing yet. The rope work registers the real processors in its place.
class SnotProcessor : public JointProcessorBase {
public:
    SnotProcessor(std::string key, LevelBuilderBase* builder, float maxPartLength)
        : JointProcessorBase(std::move(key), builder), maxPartLength_(maxPartLength) {}

    float MaxPartLength() const { return maxPartLength_; }

private:
    float maxPartLength_;
};

} // namespace lumbrix::standin
