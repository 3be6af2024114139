#pragma once

#include "content/LumbrixBodyClip.h"

namespace lumbrix {
// A built rope, made by the rope work.
class SnotData;
} // namespace lumbrix

namespace lumbrix::standin {

// Stand-in for the strong rope. Registered under its class name until the real class takes its place.
class StrongSnotBodyClip : public LumbrixBodyClip {
public:
    StrongSnotBodyClip(LevelBuilderBase* builder, std::shared_ptr<SnotData> rope,
                       std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, nullptr, std::move(view), std::move(config)), rope_(std::move(rope)) {}

    const std::shared_ptr<SnotData>& Rope() const { return rope_; }

private:
    std::shared_ptr<SnotData> rope_;
};

} // namespace lumbrix::standin
