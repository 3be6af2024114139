#pragma once

// Running levels with a hero for the tests: the sample levels and small level files with a hero
// box, test objects that kill the hero from inside a contact hook, and a hero subclass.

#include "tests/level/running/RunningFixture.h"

#include "engine/animation/MultiframeSprite.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace lumbrix::test {

constexpr float kHeroFrame = 1.0f / 60.0f;

// Spikes: the hero explodes in the contact's begin hook, inside the step.
class SpikeProbe : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
    void OnCollisionStartPoint(b2Body* other, b2Contact*) override {
        if (auto hero = std::dynamic_pointer_cast<HeroBodyClip>(PhysicsWorld::TryObjectOf(other)))
            hero->Explode();
    }
};

// A flower: the hero is eaten in the pre-solve hook (once), pausing 0.25 s.
class FlowerProbe : public LumbrixBodyClip {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
    void OnCollisionPoint(b2Body* other, b2Contact*) override {
        auto hero = std::dynamic_pointer_cast<HeroBodyClip>(PhysicsWorld::TryObjectOf(other));
        if (!hero || hero->Dying())
            return;
        hero->EatSpeedPauseScaleTime(PositionVec(), 0.2f, 0.25f, 0.0f, 0.5f);
    }
};

// "A derived hero": counts its arrivals.
class TestHero : public HeroBodyClip {
public:
    using HeroBodyClip::HeroBodyClip;
    void FinishReached() override { ++Arrivals; }
    int Arrivals = 0;
};

class HeroClasses {
public:
    HeroClasses() {
        BodyClipFactory::Register("SpikeProbe", Plain<SpikeProbe>());
        BodyClipFactory::Register("FlowerProbe", Plain<FlowerProbe>());
        BodyClipFactory::Register("TestHero", [](LevelBuilderBase& builder, const PhysicsItem& item,
                                                 std::shared_ptr<tarvel2d::Node> view,
                                                 std::shared_ptr<Hashtable> config) {
            auto hero = BodyClip::Make<TestHero>(&builder, item.AsBody(), std::move(view), std::move(config));
            hero->Init();
            return std::static_pointer_cast<BodyClip>(hero);
        });
    }
    ~HeroClasses() {
        for (const char* name : {"SpikeProbe", "FlowerProbe", "TestHero"})
            BodyClipFactory::Register(name, {});
    }

private:
    template <class T> static BodyClipFactory::Maker Plain() {
        return [](LevelBuilderBase& builder, const PhysicsItem& item, std::shared_ptr<tarvel2d::Node> view,
                  std::shared_ptr<Hashtable> config) {
            return std::static_pointer_cast<BodyClip>(
                BodyClip::Make<T>(&builder, item.AsBody(), std::move(view), std::move(config)));
        };
    }
};

// The resource a clip shows ("common/McEyeOpen").
inline std::string HeroResourceOf(const tarvel2d::Node& node) {
    if (const auto* clip = dynamic_cast<const tarvel2d::MultiframeSprite*>(&node); clip && clip->SourceData())
        return clip->SourceData()->Name();
    if (const auto* sprite = dynamic_cast<const tarvel2d::Sprite*>(&node); sprite && sprite->SpriteData())
        return sprite->SpriteData()->Name();
    return "-";
}

// The first frame of an event, or -1.
inline int32_t FrameOf(const std::vector<std::string>& events, const std::string& text) {
    for (const std::string& event : events) {
        if (event.find(text) != std::string::npos)
            return std::stoi(event.substr(6));
    }
    return -1;
}

} // namespace lumbrix::test
