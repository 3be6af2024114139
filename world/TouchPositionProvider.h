#pragma once

#include "engine/util/Vector2.h"
#include "world/capabilities/IVectorPositionProvider.h"

#include <memory>

namespace tarvel2d {
class Touch;
}

namespace lumbrix {

class LevelBuilderBase;

// A touch as something eyes may look at: the finger in the level, in physics units. The touch is
// pooled by the engine, so the level lets go of it (Release) when it ends; from then on the provider
// keeps the last position it saw.
class TouchPositionProvider : public IVectorPositionProvider {
public:
    TouchPositionProvider(const std::shared_ptr<LevelBuilderBase>& builder, tarvel2d::Touch& touch);

    // The touch converted into the level's content node, times the physics scale.
    tarvel2d::Vector2 PositionVec() const override;
    // None once released.
    tarvel2d::Touch* Touch() const { return touch_; }
    void Release();

private:
    std::weak_ptr<LevelBuilderBase> builder_;
    tarvel2d::Touch* touch_;
    mutable tarvel2d::Vector2 last_;
};

} // namespace lumbrix
