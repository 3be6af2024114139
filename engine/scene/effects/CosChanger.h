#pragma once

#include <optional>

namespace tarvel2d {

// A free-running cosine oscillator between two values, stepped by its owner every frame.
class CosChanger {
public:
    // Without a phase, a random one in [0, pi) from the shared generator.
    CosChanger(float firstValue, float secondValue, float speed, std::optional<float> phase = std::nullopt);

    void Update(float dt);
    // firstValue at phase 0, secondValue at pi.
    static float GetValue(float firstValue, float secondValue, float phase);
    // True in the update in which the value passes its first end: |phase mod 2 pi| < speed.
    bool IsMax() const;

    float Value() const { return value_; }
    float Phase() const { return phase_; }
    void SetPhase(float phase) { phase_ = phase; }
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    float FirstValue() const { return firstValue_; }
    void SetFirstValue(float v) { firstValue_ = v; }
    float SecondValue() const { return secondValue_; }
    void SetSecondValue(float v) { secondValue_ = v; }

private:
    float phase_;
    float speed_;
    float firstValue_;
    float secondValue_;
    float value_ = 0.0f;
};

} // namespace tarvel2d
