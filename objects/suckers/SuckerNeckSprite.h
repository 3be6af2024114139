#pragma once

#include "objects/ropes/LongNeckSprite.h"
#include "objects/devices/Bouncer.h"

#include <cstdint>

namespace lumbrix {

// A sucker's neck: a strip along its own x axis from the base (x = 0) to the end (x = Length), 18
// pixels wide at both ends and 8 at its waist. After a bounce the waist wobbles off the axis,
// jumping to the other side every two frames while the wobble dies out.
class SuckerNeckSprite : public LongNeckSprite {
public:
    SuckerNeckSprite();

    float Length() const { return length_; }
    // Pixels; a change below 0.0001 is ignored.
    void SetLength(float length);
    // A strong wobble (gone in 2.25 s) and a light one (1.2 s).
    void Bounce();
    void LightBounce();
    void RefreshMiddle();
    // One more frame, the wobble advanced, the strip rebuilt.
    void Update(float dt) override;

    const lumbrix::Bouncer& Wobble() const { return bouncer_; }
    int32_t FrameCount() const { return frameCount_; }
    const NeckPair& StartPair() const { return startPair_; }
    const NeckPair& MiddlePair() const { return middlePair_; }
    const NeckPair& EndPair() const { return endPair_; }

    static constexpr float HalfWidth = 9.0f;

protected:
    void GetPairs(std::vector<NeckPair>& pairs) override;

private:
    lumbrix::Bouncer bouncer_{6.0f, 5.0f, 5.0f};
    int32_t frameCount_ = 0;
    float length_ = 0.0f;
    NeckPair startPair_{{0.0f, HalfWidth}, {0.0f, -HalfWidth}};
    NeckPair middlePair_{{0.0f, HalfWidth}, {0.0f, -HalfWidth}};
    NeckPair endPair_{{0.0f, HalfWidth}, {0.0f, -HalfWidth}};
};

} // namespace lumbrix
