/*
 * Builds the neck strip from three width pairs (base, waist and end) and drives the waist's
 * wobble. Bounce or LightBounce replaces and starts the bouncer, and each Update advances it,
 * moves the waist and rebuilds the vertices.
 */
#include "objects/suckers/SuckerNeckSprite.h"

#include <cmath>

namespace lumbrix {

namespace {

// The wobble's speed; only its decaying amplitude shapes the neck.
constexpr float SuckerNeckWobbleSpeed = 5.0f;

} // namespace

SuckerNeckSprite::SuckerNeckSprite() = default;

void SuckerNeckSprite::SetLength(float length) {
    // A change smaller than 0.0001 rebuilds nothing.
    if (std::abs(length_ - length) < 0.0001f)
        return;
    length_ = length;
    RefreshMiddle();
    endPair_ = {{length_, HalfWidth}, {length_, -HalfWidth}};
}

void SuckerNeckSprite::Bounce() {
    bouncer_ = lumbrix::Bouncer(9.0f, 4.0f, SuckerNeckWobbleSpeed);
    bouncer_.Start();
}

void SuckerNeckSprite::LightBounce() {
    bouncer_ = lumbrix::Bouncer(6.0f, 5.0f, SuckerNeckWobbleSpeed);
    bouncer_.Start();
}

void SuckerNeckSprite::RefreshMiddle() {
    const int32_t phase = frameCount_ % 4;
    // Frames taken mod 4: phases 0 and 1 put the waist on negative y, and phases 2 and 3 put it on
    // positive y. With amplitude 3 it sits at -3 for two frames, then +3.
    const float side = phase == 2 || phase == 3 ? 1.0f : -1.0f;
    const float offset = bouncer_.Amplitude() * side;
    middlePair_ = {{length_ / 2.0f, offset - 1.0f}, {length_ / 2.0f, offset + 1.0f}};
}

void SuckerNeckSprite::GetPairs(std::vector<NeckPair>& pairs) {
    pairs.push_back(startPair_);
    pairs.push_back(middlePair_);
    pairs.push_back(endPair_);
}

void SuckerNeckSprite::Update(float dt) {
    ++frameCount_;
    bouncer_.Update(dt);
    RefreshMiddle();
    RecalculateVertices();
}

} // namespace lumbrix
