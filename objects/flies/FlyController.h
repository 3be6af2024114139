#pragma once

#include "objects/flies/FlyBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace lumbrix {

// A fly hovering over one grass tuft: blown sideways by the wind, bobbing, riding up and down with
// its ground, and darting aside and up for a while when its grass is touched.
class FlyController : public FlyBase {
public:
    // The wind at a wave phase (the level wind's GetWind): between 0 and the wind's strength.
    using WindSampler = std::function<float(float phase)>;
    // The height of the holder's grass (the y of its tuft's main blade), pixels.
    using GrassHeight = std::function<float()>;

    // Empty sources read as no wind and still grass. Without a scale 0.8 to 1.2, without a spread
    // 0.5 (the wind phase is drawn in [-spread, spread)).
    FlyController(WindSampler windSource, GrassHeight grassHolder, std::shared_ptr<Particle> particle,
                  std::optional<float> scale = std::nullopt, std::optional<float> spread = std::nullopt);

    void Update(float dt) override;
    // Over home: the wind's push, the bob and how far the grass has moved since the first update.
    tarvel2d::Vector2 ChooseTarget() const;
    // The grass was touched toward direction's side: flee the other way (a fleeing fly keeps its
    // side) for 0.5 to 2.5 s from now.
    void Scare(float direction);

    float WindFactor() const { return windFactor_; }
    float BaseGrassY() const { return baseGrassY_; }
    float ScareTime() const { return scareTime_; }
    void SetScareTime(float seconds) { scareTime_ = seconds; }
    int32_t FleeSide() const { return fleeSide_; }
    void SetFleeSide(int32_t side) { fleeSide_ = side; }
    float BobAmplitude() const { return bobAmplitude_; }
    float WindPhase() const { return windPhase_; }
    tarvel2d::Vector2 FleeStep() const { return fleeStep_; }

private:
    float GrassNow() const;

    WindSampler windSource_;
    GrassHeight grassHolder_;
    float windFactor_;
    float baseGrassY_ = -1.0f;
    float scareTime_ = 0.0f;
    int32_t fleeSide_ = 0;
    float bobAmplitude_;
    float windPhase_;
    tarvel2d::Vector2 fleeStep_;
};

} // namespace lumbrix
