#pragma once

#include "world/capabilities/IDepthDependent.h"
#include "objects/ropes/LongNeckSprite.h"

#include <array>
#include <memory>

namespace tarvel2d {
class Sprite;
}

namespace lumbrix {

class PlanetSnotEye;

// A little rope creature of a planet: a stalk from its foot with a flower head and an eye at the
// top. While its planet is centred it leans the way its eye looks; as the planet moves away it
// withdraws its head, snapping back once the planet is far.
class PlanetSnot : public LongNeckSprite, public IDepthDependent {
public:
    static constexpr tarvel2d::Vector2 HeadRest{0.0f, 80.0f};
    static constexpr tarvel2d::Vector2 MiddleRest{0.0f, 30.0f};
    static constexpr tarvel2d::Vector2 MiddleWithdrawn{-5.0f, -5.0f};
    static constexpr tarvel2d::Vector2 HeadWithdrawn{-10.0f, -10.0f};
    // Cross-sections of the strip: foot, middle, head.
    static constexpr std::size_t PairCount = 3;
    static constexpr std::array<float, PairCount> PairSizes{10.0f, 5.0f, 20.0f};

    explicit PlanetSnot(std::shared_ptr<PlanetSnotEye> eye);

    // Once per frame, whatever the step.
    void Update(float dt) override;
    void SetDepth(float depth) override { depth_ = depth; }
    float Depth() const { return depth_; }

    const std::shared_ptr<PlanetSnotEye>& Eye() const { return eye_; }
    const std::shared_ptr<tarvel2d::Sprite>& Head() const { return head_; }
    tarvel2d::Vector2 Middle() const { return middle_; }
    tarvel2d::Vector2 HeadPosition() const { return headPosition_; }
    tarvel2d::Vector2 HeadTarget() const { return headTarget_; }

protected:
    void GetPairs(std::vector<NeckPair>& pairs) override;

private:
    std::shared_ptr<PlanetSnotEye> eye_;
    std::shared_ptr<tarvel2d::Sprite> head_;
    float depth_ = -1.0f;
    tarvel2d::Vector2 middle_ = MiddleRest;
    tarvel2d::Vector2 headPosition_{0.0f, 0.0f};
    tarvel2d::Vector2 headTarget_{0.0f, 0.0f};
};

} // namespace lumbrix
