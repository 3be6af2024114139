#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix {
// The vine's physics, made by the vine work.
class LianaData;
} // namespace lumbrix

namespace lumbrix::standin {

// Stand-in for the vine. Registered under its class name until the real class takes its place.
class LianaBodyClip : public LumbrixBodyClip {
public:
    LianaBodyClip(LevelBuilderBase* builder, std::shared_ptr<LianaData> liana,
                  std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, nullptr, std::move(view), std::move(config)), liana_(std::move(liana)) {}

    const std::shared_ptr<LianaData>& Liana() const { return liana_; }

private:
    std::shared_ptr<LianaData> liana_;
};

} // namespace lumbrix::standin
