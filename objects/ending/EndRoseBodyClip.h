#pragma once

#include "engine/scene/effects/CosChanger.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IBonusAcceptable.h"
#include "objects/devices/StickyBodyClip.h"

#include <memory>

namespace tarvel2d {
class MovieClip;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

// The final level's rose: dark and closed until the hero's lights reach it. 5 s (saved) or 6 s
// (not saved) after the first light it opens over its grow time with an ease in and out,
// brightening with every light. A saved rose stays open and bright; otherwise it opens only to 55 %
// of its frames, then closes again and darkens. Whether it was saved is read once, from the
// player's stars.
//
// Two-phase: the factory makes it, shares it, then calls Init(), which registers it as "rose".
class EndRoseBodyClip : public StickyBodyClip, public IBonusAcceptable {
public:
    static constexpr float SavedGrowTime = 4.0f;
    static constexpr float NotSavedGrowTime = 2.962963f;
    // The part of the frames a rose not saved opens to.
    static constexpr float NotSavedOpening = 0.55f;
    // How close the frame must come to the last one to count as there.
    static constexpr float FrameTolerance = 1e-4f;

    EndRoseBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Sprite> sprite,
                    std::shared_ptr<Hashtable> config);

    // Bonus receiver, the clip's set-up and the registration as "rose". An InvalidDataException
    // naming the item when its view is not a movie clip.
    void Init();

    void Update(float dt) override;

    // IBonusAcceptable.
    void ApplyBonus() override;
    tarvel2d::Vector2 BonusTarget() override;

    // A tear runs down from the rose.
    void DropTear();

    const std::shared_ptr<tarvel2d::MovieClip>& RoseClip() const { return roseClip_; }
    const tarvel2d::CosChanger& Pulse() const { return pulse_; }
    float Brightness() const { return brightness_; }
    float Growth() const { return growth_; }
    float GrowTime() const { return growTime_; }
    float StartTime() const { return startTime_; }
    bool Wilting() const { return wilting_; }
    bool Bloomed() const { return bloomed_; }
    bool RoseSaved() const { return roseSaved_; }
    bool Started() const { return started_; }
    // The clip's last frame (its player's highest).
    float LastFrame() const;

private:
    void Start();
    bool AtLastFrame() const;

    std::shared_ptr<tarvel2d::MovieClip> roseClip_;
    tarvel2d::CosChanger pulse_{-0.1f, 0.0f, 0.05f};
    float brightness_ = 0.0f;
    float growth_ = 0.0f;
    float growTime_ = SavedGrowTime;
    float startTime_ = 0.0f;
    bool wilting_ = false;
    bool bloomed_ = false;
    bool roseSaved_ = false;
    bool started_ = false;
};

} // namespace lumbrix
