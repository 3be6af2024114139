#pragma once

#include "objects/ropes/SnotSprite.h"

#include <array>

namespace lumbrix {

class LevelScene;

// A rope strip with round caps at the start and the end and a soft edge that glows while the rope is
// held, joined or blinking.
class SpringSnotSprite : public SnotSprite {
public:
    SpringSnotSprite(LevelScene& game, const std::shared_ptr<SnotBodyClipBase>& rope, float startWidth,
                     float width, float endWidth);

    void Update(float dt) override;
    // (g, g, g, 0) with g the whole part of Glow × 200.
    tarvel2d::Color EndColor() const override;

    float Glow() const { return glow_; }
    bool GlowOn() const { return glowOn_; }
    void SetGlowOn(bool on) { glowOn_ = on; }
    const std::array<tarvel2d::Vertex, 96>& StartCircleBorder() const { return startCircleBorder_; }
    const std::array<tarvel2d::Vertex, 72>& EndCircleBorder() const { return endCircleBorder_; }
    const std::array<tarvel2d::Vertex, 42>& StartCircleFill() const { return startCircleFill_; }
    // The cap bands drawn by the last DrawCircles: start band, end band.
    bool EndCapDrawn() const { return endCapDrawn_; }

protected:
    virtual tarvel2d::Color BaseCircleColor() const { return DrawColor(); }
    virtual tarvel2d::Color EndCircleColor() const { return DrawColor(); }
    virtual void DrawCircles();
    void DrawPrimitives() override;
    void SetCirclesColors();
    LevelScene& Game() const { return game_; }

private:
    LevelScene& game_;
    float glow_ = 0.0f;
    float appliedGlow_ = 1.0f;
    bool glowOn_ = false;
    bool endCapDrawn_ = false;
    tarvel2d::Color circleColor_;
    std::array<tarvel2d::Vector2, 16> startCircle_{};
    std::array<tarvel2d::Vector2, 12> endCircle_{};
    std::array<tarvel2d::Vertex, 96> startCircleBorder_{};
    std::array<tarvel2d::Vertex, 72> endCircleBorder_{};
    std::array<tarvel2d::Vertex, 42> startCircleFill_{};
};

} // namespace lumbrix
