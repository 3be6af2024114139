#pragma once

#include "content/LumbrixBodyClip.h"
#include "engine/util/Vector2.h"
#include <vector>

namespace lumbrix::standin {

// Stand-in for the deformable ground. Registered under its class name until the real class takes its place.
class PlasticineBodyClip : public LumbrixBodyClip {
public:
    PlasticineBodyClip(LevelBuilderBase* builder, std::shared_ptr<std::vector<tarvel2d::Vector2>> outline,
                       std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, nullptr, std::move(view), std::move(config)),
          outline_(std::move(outline)) {}

    const std::shared_ptr<std::vector<tarvel2d::Vector2>>& Outline() const { return outline_; }

private:
    std::shared_ptr<std::vector<tarvel2d::Vector2>> outline_;
};

} // namespace lumbrix::standin
