#include "objects/flies/FlyController.h"

#include "engine/util/Maths.h"
#include "objects/particles/Particle.h"

#include <cmath>

namespace lumbrix {

namespace {

float FlyControllerRandom() {
    return static_cast<float>(tarvel2d::Maths::NextDouble());
}

float FlyControllerScale(std::optional<float> scale) {
    return scale ? *scale : 0.8f + 0.4f * FlyControllerRandom();
}

} // namespace

FlyController::FlyController(WindSampler windSource, GrassHeight grassHolder,
                             std::shared_ptr<Particle> particle, std::optional<float> scale,
                             std::optional<float> spread)
    : FlyBase(std::move(particle), FlyControllerScale(scale)), windSource_(std::move(windSource)),
      grassHolder_(std::move(grassHolder)) {
    const float fleeX = 10.0f + 20.0f * FlyControllerRandom();
    fleeStep_ = {fleeX, 30.0f + 20.0f * FlyControllerRandom()};
    const float s = spread.value_or(0.5f);
    windPhase_ = -s + 2.0f * s * FlyControllerRandom();
    windFactor_ = 10.0f + 10.0f * FlyControllerRandom();
    bobAmplitude_ = -5.0f + 25.0f * FlyControllerRandom();
}

float FlyController::GrassNow() const {
    return grassHolder_ ? grassHolder_() : 0.0f;
}

tarvel2d::Vector2 FlyController::ChooseTarget() const {
    const float wind = windSource_ ? windSource_(windPhase_) : 0.0f;
    const float grassShift = baseGrassY_ == -1.0f ? 0.0f : GrassNow() - baseGrassY_;
    return {Home().X + windFactor_ * wind, Home().Y + bobAmplitude_ * std::sin(Phase()) + grassShift};
}

void FlyController::Scare(float direction) {
    if (fleeSide_ == 0)
        fleeSide_ = direction > 0.0f ? -1 : (direction < 0.0f ? 1 : 0);
    scareTime_ = 0.5f + 2.0f * FlyControllerRandom();
}

void FlyController::KeepClearOf(tarvel2d::Vector2 centre, float radius) {
    const std::shared_ptr<Particle>& particle = FlyParticle();
    const float scale = particle ? std::abs(particle->ScaleX()) : 1.0f;
    clearings_.push_back({centre, radius + HalfWidth * scale, Home().X < centre.X ? -1.0f : 1.0f});
    SetHome(OutOfClearings(Home()));
    SetTarget(OutOfClearings(Target()));
    if (particle)
        particle->SetPosition(OutOfClearings(particle->Position()));
}

bool FlyController::Inside(tarvel2d::Vector2 fromCentre, float radius) {
    // A point put on an edge may round to a hair inside: it counts as out.
    const float edge = radius - 1e-3f;
    return fromCentre.X * fromCentre.X + fromCentre.Y * fromCentre.Y < edge * edge;
}

tarvel2d::Vector2 FlyController::OutOfClearings(tarvel2d::Vector2 point) const {
    // Circles may overlap (two energies side by side): moving out of one can land in the other, so
    // the moves repeat until the point is clear of all.
    for (int pass = 0; pass < MaxClearingPasses; ++pass) {
        bool moved = false;
        for (const Clearing& clearing : clearings_) {
            const tarvel2d::Vector2 d = point - clearing.Centre;
            if (Inside(d, clearing.Radius)) {
                point.X = clearing.Centre.X +
                          clearing.Side * std::sqrt(clearing.Radius * clearing.Radius - d.Y * d.Y);
                moved = true;
            }
        }
        if (!moved)
            return point;
    }
    const tarvel2d::Vector2 up = Vertically(point, 1.0f), down = Vertically(point, -1.0f);
    return std::abs(up.Y - point.Y) <= std::abs(down.Y - point.Y) ? up : down;
}

tarvel2d::Vector2 FlyController::OntoClearingEdges(tarvel2d::Vector2 at) const {
    for (int pass = 0; pass < MaxClearingPasses; ++pass) {
        bool moved = false;
        for (const Clearing& clearing : clearings_) {
            const tarvel2d::Vector2 d = at - clearing.Centre;
            const float length = d.Length();
            if (Inside(d, clearing.Radius)) {
                at = length > 0.0f ? clearing.Centre + d * (clearing.Radius / length)
                                   : clearing.Centre + tarvel2d::Vector2(clearing.Side * clearing.Radius, 0.0f);
                moved = true;
            }
        }
        if (!moved)
            return at;
    }
    // Deep in the overlap of two circles the moves can take turns for ever: the fly then goes
    // straight up or down, whichever is nearer, which leaves every circle in one pass each.
    const tarvel2d::Vector2 up = Vertically(at, 1.0f), down = Vertically(at, -1.0f);
    return std::abs(up.Y - at.Y) <= std::abs(down.Y - at.Y) ? up : down;
}

tarvel2d::Vector2 FlyController::Vertically(tarvel2d::Vector2 at, float direction) const {
    for (std::size_t pass = 0; pass <= clearings_.size(); ++pass) {
        bool moved = false;
        for (const Clearing& clearing : clearings_) {
            const tarvel2d::Vector2 d = at - clearing.Centre;
            if (Inside(d, clearing.Radius)) {
                at.Y = clearing.Centre.Y + direction * std::sqrt(clearing.Radius * clearing.Radius - d.X * d.X);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return at;
}

void FlyController::CountDownScare(float dt) {
    if (fleeSide_ == 0)
        return;
    scareTime_ -= dt;
    if (scareTime_ <= 0.0f)
        fleeSide_ = 0;
}

void FlyController::Update(float dt) {
    if (baseGrassY_ == -1.0f)
        baseGrassY_ = GrassNow();
    tarvel2d::Vector2 target = ChooseTarget();
    if (fleeSide_ != 0) {
        target.X += static_cast<float>(fleeSide_) * fleeStep_.X;
        target.Y += fleeStep_.Y;
        if (const std::shared_ptr<Particle>& particle = FlyParticle())
            SetSpeed(std::abs(particle->Position().Y - target.Y) / fleeStep_.Y);
    }
    CountDownScare(dt);
    SetTarget(OutOfClearings(target));
    FlyBase::Update(dt);
    // A straight step toward a target beside a circle can cut across its edge: the fly is put back
    // on the edge straight out from the centre, so it slides round rather than jumping across.
    if (const std::shared_ptr<Particle>& particle = FlyParticle(); particle && !clearings_.empty())
        particle->SetPosition(OntoClearingEdges(particle->Position()));
}

} // namespace lumbrix
