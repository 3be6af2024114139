#pragma once

#include "engine/input/ITouchListener.h"
#include "engine/scene/Node.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <optional>
#include <string>

namespace lumbrix {

class LumbrixLabel;
class RootShade;

// The closing screen of the final level: over a darkened level, a title (by whether the rose was
// saved), the word for credits and the credit lines rise slowly to the top, where they rest and fade
// out after 5 s. A finger drags the text up and down and flings it on release; beyond either end
// the text is pulled back by a fifth of the excess per frame.
class Outro : public tarvel2d::Node, public tarvel2d::ITouchListener {
public:
    // Pixels per second: 30 in Chinese, Japanese and Korean (their lines are fewer), else 15.
    static float ScrollSpeed();

    static constexpr float Gap = 20.0f;
    static constexpr float MaxY = 760.0f;
    static constexpr float MinY = -150.0f;

    using tarvel2d::Node::Dispose;

    explicit Outro(bool roseSaved);
    ~Outro() override;

    void Update(float dt) override;

    bool TextVisible() const { return textVisible_; }
    // A change fades the text in or out over 2 s; the same value does nothing.
    void SetTextVisible(bool visible);

    bool TouchBegin(tarvel2d::Touch& touch) override;
    bool TouchMove(tarvel2d::Touch& touch) override;
    void TouchEnd(tarvel2d::Touch& touch) override;

    const std::shared_ptr<RootShade>& Background() const { return background_; }
    const std::shared_ptr<tarvel2d::Node>& TextNode() const { return textNode_; }
    const std::shared_ptr<LumbrixLabel>& Title() const { return title_; }
    tarvel2d::Vector2 TextPosition() const { return textPosition_; }
    void SetTextPosition(tarvel2d::Vector2 position) { textPosition_ = position; }
    // Pixels per 1/30 s.
    float Velocity() const { return velocity_; }
    void SetVelocity(float velocity) { velocity_ = velocity; }
    float HiddenTime() const { return hiddenTime_; }
    bool Holding() const { return heldTouch_ != nullptr; }

protected:
    void Dispose(bool disposing) override;

private:
    void AddCreditsRight(const std::optional<std::string>& roleKey,
                         const std::optional<std::string>& nameKey);
    void NextLine() { linePosition_.Y -= 30.0f; }
    void RefreshTouchPosition(tarvel2d::Touch& touch);
    void StepVelocity();
    tarvel2d::Vector2 ToOutro(const tarvel2d::Touch& touch);
    void StopListening();

    std::shared_ptr<RootShade> background_;
    std::shared_ptr<tarvel2d::Node> textNode_;
    std::shared_ptr<LumbrixLabel> title_;
    tarvel2d::Touch* heldTouch_ = nullptr;
    float hiddenTime_ = 0.0f;
    float velocity_ = 0.0f;
    bool textVisible_ = true;
    bool listening_ = false;
    tarvel2d::Vector2 linePosition_;
    tarvel2d::Vector2 textPosition_;
    tarvel2d::Vector2 lastTouch_;
};

} // namespace lumbrix
