/*
 * Builds one pair of fly wings and animates them: each wing hangs on its own pivot node and flaps
 * from construction on, while SetFlying tweens the pivots' angles and the scales between an open
 * and a folded pose. The flap tweens only each wing's rotation. The pose change turns the pivots
 * and scales the wings and the pair, so the two kinds of tween never drive the same value.
 */
#include "objects/flies/FlyWings.h"

#include "content/ClipFactory.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/tween/Cubic.h"
#include "engine/tween/RepeatForever.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "engine/tween/TweenPools.h"
#include "engine/tween/Tweener.h"

namespace lumbrix {

namespace {

// Rocks the wing between diff and -diff, eased at both ends, for as long as the wing lives.
void FlyWingsFlap(tarvel2d::Node& wing, float diff) {
    // A full cycle is two FlapTime legs, 3 s in all, eased in and out at each turn.
    const tarvel2d::EaseFunction ease(&tarvel2d::Cubic::EaseInOut);
    tarvel2d::Sequence* flap = tarvel2d::TweenPools::NewSequence(&wing);
    flap->Add(FlyWings::FlapTime).Tween(tarvel2d::NodeValues::Rotation, diff, ease);
    flap->Add(FlyWings::FlapTime).Tween(tarvel2d::NodeValues::Rotation, -diff, ease);
    wing.GetTweener().Start(tarvel2d::TweenPools::NewRepeatForever(flap));
}

// Tweens the whole scale vector over TurnTime (0.5 s), the same time the pivots take to turn in
// SetFlying.
void FlyWingsScaleTo(tarvel2d::Node& node, tarvel2d::Vector2 scale) {
    node.GetTweener()
        .Start(FlyWings::TurnTime, std::nullopt, &node)
        .Tween(tarvel2d::NodeValues::ScaleVec, scale);
}

} // namespace

FlyWings::FlyWings()
    : wingA_(ClipFactory::Create("chapter5/McFlyWing")), wingB_(ClipFactory::Create("chapter5/McFlyWing")),
      pivotA_(std::make_shared<tarvel2d::Node>()), pivotB_(std::make_shared<tarvel2d::Node>()) {
    // The wings start folded: each wing is half height, the pivots are tilted ±PivotAngle (10°)
    // and the whole pair is squashed to 0.7.
    pivotA_->AddChild(wingA_, 0);
    pivotB_->AddChild(wingB_, 0);
    wingA_->SetScaleY(FoldScaleY);
    wingB_->SetScaleY(FoldScaleY);
    AddChild(pivotA_, 0);
    AddChild(pivotB_, 0);
    pivotA_->SetRotation(-PivotAngle);
    pivotB_->SetRotation(PivotAngle);
    // Opposite signs make the two wings rock as mirror images of each other.
    FlyWingsFlap(*wingA_, -FlapAngle);
    FlyWingsFlap(*wingB_, FlapAngle);
    SetScaleY(PairFoldScaleY);
}

void FlyWings::SetFlying(bool flying) {
    // A repeat call would otherwise start fresh pose tweens every time it is made.
    if (flying_ == flying)
        return;
    flying_ = flying;
    // In flight the pivots open to OpenAngle (25°); at rest they return to PivotAngle. The two
    // pivots always get opposite signs.
    const float r = flying ? OpenAngle : PivotAngle;
    // Both turn their pivots: a turn of the wing itself would fight its flapping tween.
    tarvel2d::TweeningExtensions::RotateTo(*pivotA_, TurnTime, r);
    tarvel2d::TweeningExtensions::RotateTo(*pivotB_, TurnTime, -r);
    const tarvel2d::Vector2 wingScale =
        flying ? tarvel2d::Vector2(1.0f, 1.0f) : tarvel2d::Vector2(1.0f, FoldScaleY);
    FlyWingsScaleTo(*wingA_, wingScale);
    FlyWingsScaleTo(*wingB_, wingScale);
    // Only the pair's y scale changes. Its current x scale is kept, so a pair mirrored with a
    // negative x stays mirrored.
    FlyWingsScaleTo(*this, {ScaleX(), flying ? 1.0f : PairFoldScaleY});
}

} // namespace lumbrix
