/*
 * Adds round caps and a glowing edge to the rope strip. Update moves the glow towards 0 or 1 by
 * 0.05 a frame, recolours caps and border when it changed, and rebuilds the cap geometry from the
 * rope's current ends. DrawPrimitives draws the caps before the strip, and DrawCircles recolours
 * them first if the draw colour changed since.
 */
#include "objects/ropes/SpringSnotSprite.h"

#include "engine/Tarvel2DGame.h"
#include "engine/scene/primitives/GraphUtil.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "objects/ropes/SnotBodyClipBase.h"

#include <cmath>

namespace lumbrix {

using tarvel2d::Color;
using tarvel2d::GraphUtil;

SpringSnotSprite::SpringSnotSprite(LevelScene& game, const std::shared_ptr<SnotBodyClipBase>& rope,
                                   float startWidth, float width, float endWidth)
    : SnotSprite(rope, startWidth, width, endWidth), game_(game) {}

Color SpringSnotSprite::EndColor() const {
    // The whole part of Glow × 200, e.g. a glow of 0.5 gives 100.
    const int g = static_cast<int>(glow_ * 200.0f);
    return {g, g, g, 0};
}

void SpringSnotSprite::Update(float dt) {
    SnotSprite::Update(dt);
    // The glow and the caps are only drawn.
    if (!tarvel2d::Tarvel2DGame::Drawn())
        return;
    const float target = glowOn_ ? 1.0f : 0.0f;
    // The glow snaps to the target once within 0.05, e.g. 0.97 with glowOn_ goes straight to 1.
    glow_ = std::abs(glow_ - target) < 0.05f ? target : glow_ + (target > glow_ ? 0.05f : -0.05f);
    // appliedGlow_ starts at 1 while glow_ starts at 0, so the first drawn update always colours
    // the caps.
    if (std::abs(glow_ - appliedGlow_) >= 0.0001f) {
        SetCirclesColors();
        appliedGlow_ = glow_;
        // Border colours are set only once the strip's vertices exist.
        if (VerticesCreated())
            SetBorderColors();
    }
    std::shared_ptr<SnotBodyClipBase> rope = Rope();
    if (!rope)
        return;
    const float scale = Box2DConfig::DefaultConfig().Scale;
    GraphUtil::GetCircle(rope->StartPosition() / scale, StartWidth() / scale / 2.0f, startCircle_);
    // The end cap is one unit wider in radius than half the end width; only the start cap gets a
    // fill below.
    GraphUtil::GetCircle(rope->EndPosition() / scale, EndWidth() / scale / 2.0f + 1.0f, endCircle_);
    GraphUtil::CreateGradientBorderWidthVertices(startCircle_, -BorderWidth(), startCircleBorder_);
    GraphUtil::CreateGradientBorderWidthVertices(endCircle_, -BorderWidth(), endCircleBorder_);
    GraphUtil::CreateConvexTriangles(startCircle_, startCircleFill_);
}

void SpringSnotSprite::SetCirclesColors() {
    // Remembering the colour lets DrawCircles notice a later DrawColor change.
    circleColor_ = DrawColor();
    GraphUtil::CreateGradientColorsList(static_cast<int>(startCircle_.size()), BaseCircleColor(), EndColor(),
                                        startCircleBorder_);
    GraphUtil::CreateGradientColorsList(static_cast<int>(endCircle_.size()), EndCircleColor(), EndColor(),
                                        endCircleBorder_);
    GraphUtil::SetColor(startCircleFill_, BaseCircleColor());
}

void SpringSnotSprite::DrawCircles() {
    if (circleColor_ != DrawColor())
        SetCirclesColors();
    GraphUtil::DrawTriangleList(startCircleBorder_);
    // A black scene skips the end band; EndCapDrawn reports the choice.
    endCapDrawn_ = !game_.IsBlack();
    if (endCapDrawn_)
        GraphUtil::DrawTriangleList(endCircleBorder_);
    GraphUtil::DrawTriangleList(startCircleFill_);
}

void SpringSnotSprite::DrawPrimitives() {
    DrawCircles();
    LongNeckSprite::DrawPrimitives();
}

} // namespace lumbrix
