#pragma once

#include "content/builder/JointProcessorBase.h"

namespace lumbrix {

// Takes "liana" items and makes nothing here: the vine is built by its own object.
class LianaProcessor : public JointProcessorBase {
public:
    using JointProcessorBase::JointProcessorBase;
};

} // namespace lumbrix
