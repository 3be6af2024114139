#pragma once

#include "engine/scene/Node.h"

#include <memory>

namespace lumbrix {

// One pair of a fly's wings. Each wing hangs on its own pivot and flaps for ever on its own
// tweener; the pair opens to full length in flight and folds short at rest.
class FlyWings : public tarvel2d::Node {
public:
    FlyWings();

    // Opens (true) or folds (false) the wings over 0.5 s; nothing when already so.
    void SetFlying(bool flying);
    bool Flying() const { return flying_; }

    const std::shared_ptr<tarvel2d::Node>& WingA() const { return wingA_; }
    const std::shared_ptr<tarvel2d::Node>& WingB() const { return wingB_; }
    const std::shared_ptr<tarvel2d::Node>& PivotA() const { return pivotA_; }
    const std::shared_ptr<tarvel2d::Node>& PivotB() const { return pivotB_; }

    // Radians.
    static constexpr float PivotAngle = 0.17453294f;
    static constexpr float FlapAngle = 0.08726647f;
    static constexpr float OpenAngle = 0.43633232f;
    static constexpr float FoldScaleY = 0.5f;
    static constexpr float PairFoldScaleY = 0.7f;
    // Seconds.
    static constexpr float FlapTime = 1.5f;
    static constexpr float TurnTime = 0.5f;

private:
    std::shared_ptr<tarvel2d::Node> wingA_;
    std::shared_ptr<tarvel2d::Node> wingB_;
    std::shared_ptr<tarvel2d::Node> pivotA_;
    std::shared_ptr<tarvel2d::Node> pivotB_;
    bool flying_ = false;
};

} // namespace lumbrix
