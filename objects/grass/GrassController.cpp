/*
 * Builds and animates one segment's grass tuft. The constructor creates a large blade, three small
 * blades and, unless disabled, flies. Each drawn Update eases the blades toward an angle made of
 * the segment's rotation, the tuft's wind lean and a random tilt, then repins them to the segment.
 * OnTouchWith records which body bends the grass and from which side. UpdateTouch ends the bend
 * after five updates without a touch, once the body is gone, or once the body moves past its
 * bound; touches also scare the flies.
 */
#include "objects/grass/GrassController.h"

#include "config/ChapterStyle.h"
#include "world/builder/ItemValues.h"
#include "content/levels/Hashtable.h"
#include "engine/Tarvel2DGame.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "objects/flies/FlyController.h"
#include "objects/grass/WindManager.h"
#include "objects/particles/Particle.h"
#include "objects/particles/ParticleSystem.h"
#include "objects/plasticine/PlasticineBodyClip.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "objects/particles/LevelParticles.h"
#include "world/scene/LevelRegistry.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace lumbrix {

using tarvel2d::Maths;
using tarvel2d::Vector2;

namespace {

// How far from the segment's centre a touch starts, and how far it may move before it lets go.
constexpr float kGrassTouchStart = 1.3333334f;
// With a start of +1.333, a touch holds while its offset stays in (−1.333, 1.333]; crossing either
// bound ends it in UpdateTouch.
constexpr float kGrassTouchRange = 2.6666667f;

float GrassRandom() {
    return static_cast<float>(Maths::NextDouble());
}

float GrassScale() {
    return Box2DConfig::DefaultConfig().Scale;
}

float GrassSign(float value) {
    return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
}

// A drawn frame, kept within the system's frames.
int GrassFrame(const ParticleSystem& system, int frame) {
    return std::max(0, std::min(frame, system.TotalFrames() - 1));
}

std::string GrassClipName(const BodyClip& clip) {
    if (clip.Config())
        if (auto id = ItemValues::String(*clip.Config(), "id"))
            return *id;
    return "?";
}

// "disableFlyes" on the ground's item: a boolean text; absent reads false.
bool GrassFlyesDisabled(const PlasticinePartBodyClip& part) {
    const std::shared_ptr<Hashtable>& config = part.Parent().Config();
    if (!config || !config->ContainsKey("disableFlyes"))
        return false;
    return ItemValues::Bool(*config, "disableFlyes");
}

} // namespace

GrassController::GrassController(PlasticinePartBodyClip& part) : GrassController(part, false) {}

GrassController::GrassController(PlasticinePartBodyClip& part, bool white)
    : part_(&part), white_(white), baseAngle_(0.52359879f * GrassRandom() - 0.2617994f) {
    Create();
}

GrassController::~GrassController() = default;

LevelScene& GrassController::Game() const {
    return part_->Game();
}

Vector2 GrassController::LocalGrassCenter() const {
    // The root sits at 0.743 units along local y on NewFriend chapter levels instead of 0.583.
    return Game().ChapterIndex() == Chapters::NewFriend ? Vector2(0.0f, 0.74333328f)
                                                        : Vector2(0.0f, 0.58333331f);
}

Vector2 GrassController::WorldPixels(Vector2 local) const {
    return part_->WorldPoint(local.X, local.Y) / GrassScale();
}

std::shared_ptr<BodyClip> GrassController::TouchingClip() const {
    return bent_ ? touchingClip_.lock() : nullptr;
}

void GrassController::Report(const char* what) const {
    Game().LogEvent("tuft " + std::to_string(part_->SegmentIndex()) + " " + what);
}

// Building

void GrassController::Create() {
    // With no grass particle system nothing is built, and Update returns at once because
    // mainGrass_ stays null.
    const std::shared_ptr<ParticleSystem>& grass = LevelParticles::Of(Game()).Grass;
    if (!grass)
        return;
    mainGrass_ = grass->AddParticleWithFrame(GrassFrame(*grass, white_ ? Maths::Next(3) : Maths::Next(8)));
    mainGrass_->SetPosition(WorldPixels(LocalGrassCenter()));
    const float scale = 0.455f + 0.195f * GrassRandom();
    mainGrass_->SetScaleVec({scale, scale});
    wind_ = WindData(white_ ? 0.39269909f : 0.52359879f);
    CreateSmallGrass();
    if (!GrassFlyesDisabled(*part_))
        CreateFlyes();
}

float GrassController::SmallGrassOffset(int32_t index) const {
    const float width = part_->Width();
    if (!white_)
        return 2.0f * width * GrassRandom() - width;
    // White kind: blade 0 at −Width/2 and every later index at +Width/2, so blades 1 and 2 share
    // an offset.
    return index == 0 ? -width / 2.0f : width / 2.0f;
}

void GrassController::CreateSmallGrass() {
    ParticleSystem& grass = *LevelParticles::Of(Game()).Grass;
    for (int32_t i = 0; i < 3; ++i) {
        auto blade =
            grass.AddParticleWithFrame(GrassFrame(grass, white_ ? Maths::Next(3) : 8 + Maths::Next(5)));
        const float scale = (white_ ? 0.7f : 0.5f) * (0.6f + 0.4f * GrassRandom());
        blade->SetScaleVec({scale, scale});
        const float x = SmallGrassOffset(i);
        // This first spot is the main blade plus x in pixels and 2 pixels in y;
        // UpdateGrassPosition replaces it on the first drawn frame.
        blade->SetPosition(mainGrass_->Position() + Vector2(x / GrassScale(), 2.0f));
        smallGrasses_.push_back({blade, Vector2(x, 0.0f)});
    }
}

void GrassController::CreateFlyes() {
    const std::shared_ptr<ParticleSystem>& system = LevelParticles::Of(Game()).FlySystem;
    if (!system)
        return;
    const int32_t count = ChapterStyle::HasOwnLook(Game().ChapterIndex()) ? 1 : 2;
    const float width = part_->Width();
    // The flies read the wind and their tuft's height through handles that go quiet once either is gone.
    std::weak_ptr<WindManager> wind = Game().Registry().One<WindManager>();
    std::weak_ptr<Particle> height = mainGrass_;
    for (int32_t i = 0; i < count; ++i) {
        // x in [−Width, Width) and y in [1.333, 2) units, added unrotated to the segment's world
        // origin before conversion to pixels.
        const Vector2 offset(2.0f * width * GrassRandom() - width, 1.3333334f + 0.6666666f * GrassRandom());
        const Vector2 point = (part_->WorldPoint(0.0f, 0.0f) + offset) / GrassScale();
        auto particle = system->AddParticleWithFrame(GrassFrame(*system, Maths::Next(system->TotalFrames())));
        particle->SetPosition(point);
        flies_.push_back(std::make_shared<FlyController>(
            [wind](float phase) {
                const auto level = wind.lock();
                return level ? level->GetWind(phase) : 0.0f;
            },
            [height]() {
                const auto blade = height.lock();
                return blade ? blade->Y() : 0.0f;
            },
            particle));
    }
}

// Frame

void GrassController::Update(float dt) {
    if (!mainGrass_)
        return;
    // Counts updates with no OnTouchWith; a touch from the bending body resets it to 0.
    if (!touched_)
        ++framesSinceTouch_;
    // The blades and the flies are only seen; when nothing draws, only the touch's end and the
    // flies' scares, which decide what is reported, are kept.
    if (!tarvel2d::Tarvel2DGame::Drawn()) {
        UpdateTouch();
        // Cleared here because UpdateGrassRotation, which normally clears it, is skipped when
        // nothing draws.
        touched_ = false;
        for (const std::shared_ptr<FlyController>& fly : flies_)
            fly->CountDownScare(dt);
        return;
    }
    UpdateGrassRotation(dt);
    UpdateGrassPosition();
    for (const std::shared_ptr<FlyController>& fly : flies_)
        fly->Update(dt);
}

void GrassController::EndTouch() {
    // Only a live bend ends and logs "free"; repeat calls do nothing.
    if (!bent_)
        return;
    bent_ = false;
    touchingClip_.reset();
    Report("free");
}

void GrassController::UpdateGrassRotation(float dt) {
    const std::shared_ptr<WindManager>& levelWind = Game().Registry().One<WindManager>();
    // With no wind manager registered, w is 0 and the tuft rests at MinAngle plus its tilt.
    const float w = levelWind ? levelWind->GetWind(wind_.Phase) : 0.0f;
    // Radians. Example: body angle 0, MinAngle −0.2, Range 0.5, wind 0.4 and tilt 0.1 give 0.1.
    const float target = part_->Body()->GetAngle() + wind_.MinAngle + wind_.Range * w + baseAngle_;
    float mainTarget = target;
    float smallTarget = target;
    if (UpdateTouch()) {
        const float d = touchOffset_ - touchStart_;
        const float amplitude = white_ ? 0.2617994f : 0.52359879f;
        // The bend's sign follows d. Example: regular grass with d = −1 gives 0.5 × 0.524 ≈ 0.262
        // rad, applied 1.5× to the main blade and 2× to the small ones.
        const float bend = -std::min(d * 0.5f, 1.0f) * amplitude;
        mainTarget = target + 1.5f * bend;
        smallTarget = target + 2.0f * bend;
    }
    // Steps are speed × dt × 30 degrees, so regular grass at dt = 1/30 turns 1 degree per update,
    // or 4 while touched.
    const float smallSpeed = white_ ? (touched_ ? 2.0f : 0.5f) : (touched_ ? 4.0f : 1.0f);
    const float mainSpeed = white_ ? (touched_ ? 1.25f : 0.5f) : (touched_ ? 2.5f : 1.0f);
    smallAngle_ = Maths::StepTo(smallAngle_, smallTarget * Maths::DegreesPerRadian, smallSpeed * dt * 30.0f);
    const float main = Maths::StepTo(mainGrass_->Rotation() * Maths::DegreesPerRadian,
                                     mainTarget * Maths::DegreesPerRadian, mainSpeed * dt * 30.0f);
    mainGrass_->SetRotation(main / Maths::DegreesPerRadian);
    touched_ = false;
}

bool GrassController::UpdateTouch() {
    // Ends the bend after 5 updates without the bending body's touch, or once the weak reference
    // to that body has expired.
    if (framesSinceTouch_ >= 5 || (bent_ && touchingClip_.expired()))
        EndTouch();
    if (!bent_)
        return false;
    const float d = touchOffset_ - touchStart_;
    // Out past its starting side, or too far from where it began: the body lets go. A touch that
    // began exactly on the centre has no side and only lets go by distance.
    if (d * touchStart_ > 0.0f || std::abs(d) >= kGrassTouchRange) {
        EndTouch();
        return false;
    }
    return true;
}

void GrassController::UpdateGrassPosition() {
    const Vector2 center = LocalGrassCenter();
    // Repinned each drawn frame so the tuft follows the moving segment; small blades keep their
    // local offsets from the root.
    mainGrass_->SetPosition(WorldPixels(center));
    for (GrassAndPosition& small : smallGrasses_) {
        small.Grass->SetPosition(WorldPixels(small.Offset + center));
        small.Grass->SetRotation(smallAngle_ / Maths::DegreesPerRadian);
    }
}

// Touches

void GrassController::OnTouchWith(float offset, const std::shared_ptr<BodyClip>& clip) {
    // Every touch scares the flies, even one that is then ignored for a null clip or a non-finite
    // offset.
    ScareFlyes(offset);
    if (!clip || !std::isfinite(offset))
        return;
    const std::shared_ptr<BodyClip> current = TouchingClip();
    // A new body takes over only when nothing bends the grass or when it is nearer the centre than
    // the current one; the current body just updates its offset.
    if (!current || (clip != current && std::abs(offset) < std::abs(touchOffset_))) {
        touchStart_ = GrassSign(offset) * kGrassTouchStart;
        touchingClip_ = clip;
        bent_ = true;
        Report(("bent by " + GrassClipName(*clip)).c_str());
    }
    if (TouchingClip() == clip) {
        touchOffset_ = offset;
        framesSinceTouch_ = 0;
    }
    // Set for any valid touch, even from a body that is not bending the grass, so the blades use
    // their faster speeds.
    touched_ = true;
}

void GrassController::ScareFlyes(float direction) {
    if (flies_.empty())
        return;
    // Written as a negated >= so that NaN also falls back to a random side.
    if (!(std::abs(direction) >= 0.0001f))
        direction = GrassRandom() > 0.5f ? 1.0f : -1.0f;
    bool fled = false;
    for (const std::shared_ptr<FlyController>& fly : flies_) {
        // Only idle flies pick a side, away from the touch; every fly's scare time is rerolled to
        // [0.5, 2.5).
        if (fly->FleeSide() == 0) {
            fly->SetFleeSide(direction > 0.0f ? -1 : 1);
            fled = true;
        }
        fly->SetScareTime(0.5f + 2.0f * GrassRandom());
    }
    if (fled)
        Report("flies flee");
}

void GrassController::KeepFliesClearOf(Vector2 centre, float radius) {
    for (const std::shared_ptr<FlyController>& fly : flies_)
        fly->KeepClearOf(centre, radius);
}

} // namespace lumbrix
