/*
 * Supplies the fixture for the hazard and teleport tests: HazardLevel writes a level file from
 * chained item calls, HazardTest loads it into a LevelHarness, steps it and gathers the harness's
 * event strings, and TestBalloon stands in for the balloon clip. HazardTest's constructor
 * registers a "TestBalloon" factory, so a level item with that clipType becomes a TestBalloon that
 * the game registry also holds as its balloon. A test builds a level, calls Load, then mixes Steps
 * or Place with Count and Object checks. Events pile up across loads until the test clears them.
 */
#pragma once

// Levels for the teleport and hazard tests: a floor whose top is at y = 2 units and the items
// given, in physics units, played by the headless harness over the build folder's content. A
// stand-in balloon ("TestBalloon") writes down what is done to it.

#include "world/BodyClipFactory.h"
#include "world/LumbrixBodyClip.h"
#include "world/builder/LevelBuilderBase.h"
#include "content/levels/Hashtable.h"
#include "level/LumbrixGame.h"
#include "world/capabilities/IEatable.h"
#include "world/capabilities/ISpikesDestroyable.h"
#include "world/capabilities/ITeleportable.h"
#include "game/headless/LevelHarness.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/springs/ILaunchableBalloon.h"
#include "tests/support/LevelSource.h"
#include "tests/support/TempFolder.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::test {

using HazardAttributes = std::vector<std::pair<std::string, std::string>>;

// The balloon as teleports and hazards see it; "snotOff" and "cannotDie" in its settings clear
// the flags. Calls: "explode", "eat", "teleport", "after", "snot on|off".
class TestBalloon : public LumbrixBodyClip,
                    public ILaunchableBalloon,
                    public ITeleportable,
                    public ISpikesDestroyable,
                    public IEatable {
public:
    // Both flags are read from the item's config at construction. SetSnotEnabled can change the
    // snot flag later and logs each change, while canDie_ keeps its first value.
    TestBalloon(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, body, std::move(view), std::move(config)) {
        snotEnabled_ = !Config()->ContainsKey("snotOff");
        canDie_ = !Config()->ContainsKey("cannotDie");
    }
    bool Linked() const override { return false; }
    bool SnotEnabled() const override { return snotEnabled_; }
    bool CanDie() override { return canDie_; }
    tarvel2d::EventSender<>& ReleaseEvent() override { return release_; }
    void SetSnotEnabled(bool enabled) override {
        snotEnabled_ = enabled;
        Calls.push_back(enabled ? "snot on" : "snot off");
    }
    void Teleport(BodyClip&) override { Calls.push_back("teleport"); }
    void SetScaleTime(float, float) override {}
    void AfterTeleport() override { Calls.push_back("after"); }
    void ForceClipPosition() override {}
    void Explode() override { Calls.push_back("explode"); }
    // Only the speed, pause, scale and time are kept, in that order, and the direction argument is
    // dropped.
    void EatSpeedPauseScaleTime(tarvel2d::Vector2, float speed, float pause, float scale,
                                float time) override {
        Calls.push_back("eat");
        EatArguments = {speed, pause, scale, time};
    }

    // Calls are appended in call order and never cleared, so a test sees the whole history since
    // the level loaded.
    std::vector<std::string> Calls;
    std::vector<float> EatArguments;

private:
    tarvel2d::EventSender<> release_;
    bool snotEnabled_ = true;
    bool canDie_ = true;
};

class HazardLevel {
public:
    // The floor comes with the source, and each item added afterwards is appended to source_ in
    // call order.
    HazardLevel(float width = 1200, float height = 900)
        : width_(width), height_(height), source_(width, height, LevelSource::Floor(20, 0, 20, 2)) {}

    // A circle of the radius; attributes go on its config, inner XML inside it.
    HazardLevel& Circle(const std::string& id, float x, float y, float radius, const HazardAttributes& config,
                        float scale = 1.0f, const std::string& inner = "") {
        std::ostringstream radiusText;
        radiusText << " radius=\"" << radius << "\"";
        // An item is a pair: the radius attribute text first, then the position and config
        // elements. Box passes an empty first half.
        source_.Add({radiusText.str(), Point("position", x, y) + Config("circle", id, config, scale, inner)});
        return *this;
    }
    // A box of the half sizes.
    HazardLevel& Box(const std::string& id, float x, float y, float halfWidth, float halfHeight,
                     const HazardAttributes& config, float scale = 1.0f) {
        std::ostringstream item;
        // The corners run (-w,-h), (w,-h), (w,h), (-w,h), which is counter-clockwise with y up. A
        // box with half sizes 2 by 0.5 at (10, 6) spans x 8 to 12 and y 5.5 to 6.5.
        item << Point("position", x, y) << "<vertices __type__=\"NSMutableArray\">"
             << Point("__0", -halfWidth, -halfHeight) << Point("__1", halfWidth, -halfHeight)
             << Point("__2", halfWidth, halfHeight) << Point("__3", -halfWidth, halfHeight) << "</vertices>"
             << Config("polygon", id, config, scale, "");
        source_.Add({"", item.str()});
        return *this;
    }
    // The sky over the whole level (outside chapter index 5 a background's y counts from a
    // 640-pixel level's top).
    HazardLevel& Sky() {
        sky_ = true;
        return *this;
    }
    HazardLevel& Hero(float x, float y) {
        // The hero is a dynamic circle of radius 0.8 with view scale 0.5, made by HeroBodyClip,
        // and always uses the id "hero" that HazardTest::Hero looks up.
        return Circle("hero", x, y, 0.8f,
                      {{"dynamic", "true"}, {"clipType", "HeroBodyClip"}, {"viewType", "McHeroBackView"}},
                      0.5f);
    }
    HazardLevel& Balloon(const std::string& id, float x, float y, HazardAttributes config = {}) {
        // The fixed attributes are inserted ahead of the caller's, so they are written first in
        // the config.
        config.insert(config.begin(), {{"dynamic", "true"}, {"clipType", "TestBalloon"}});
        return Circle(id, x, y, 0.5f, config);
    }
    HazardLevel& Teleport(const std::string& id, float x, float y, HazardAttributes config) {
        config.insert(config.begin(), {{"sensor", "true"}, {"clipType", "TeleportBodyClip"}});
        return Circle(id, x, y, 1.2f, config);
    }

    std::string Write(const std::filesystem::path& dir, const std::string& name = "level.xml") const {
        std::ostringstream backgrounds;
        // The sky sits at (width / 2, 1.5 × height - 640) with scale (width × 1.8 / 512, height ×
        // 2 / 320). For the default 1200 by 900 level that is (600, 710) and a scale of about 4.22
        // by 5.63.
        if (sky_)
            backgrounds
                << "<__0 __type__=\"NSMutableDictionary\" type=\"McBackgroundSkyContent\" rotation=\"0\">"
                << Point("position", width_ / 2, 1.5f * height_ - 640)
                << Point("scale", width_ * 1.8f / 512, height_ * 2 / 320)
                << "<config __type__=\"NSMutableDictionary\"/></__0>";
        // Writing from a copy keeps Write const and sets the backgrounds on a fresh copy each
        // time, so writing twice never doubles the sky.
        LevelSource source = source_;
        source.SetBackgrounds(backgrounds.str());
        return source.Write(dir, name);
    }

private:
    static std::string Point(const std::string& tag, float x, float y) {
        return LevelSource::Point(tag, x, y);
    }
    static std::string Config(const std::string& type, const std::string& id, const HazardAttributes& config,
                              float scale, const std::string& inner) {
        std::ostringstream text;
        // Attributes follow type and id in list order, and then the scale point and any inner XML
        // close the element.
        text << "<config __type__=\"NSMutableDictionary\" type=\"" << type << "\" id=\"" << id << "\"";
        for (const auto& [key, value] : config)
            text << " " << key << "=\"" << value << "\"";
        text << ">" << Point("scale", scale, scale) << inner << "</config>";
        return text.str();
    }

    float width_;
    float height_;
    bool sky_ = false;
    LevelSource source_;
};

class HazardTest : public testing::Test {
protected:
    HazardTest() {
        // The factory builds the clip and also hands it to the game's registry as the balloon, so
        // code that asks the registry for the balloon gets the last TestBalloon built.
        BodyClipFactory::Register("TestBalloon", [](LevelBuilderBase& builder, const PhysicsItem& item,
                                                    std::shared_ptr<tarvel2d::Node> view,
                                                    std::shared_ptr<Hashtable> config) {
            auto balloon =
                BodyClip::Make<TestBalloon>(&builder, item.AsBody(), std::move(view), std::move(config));
            balloon->Game().Registry().SetBalloon(balloon);
            return std::static_pointer_cast<BodyClip>(balloon);
        });
    }
    ~HazardTest() override {
        // The harness and its level are torn down while the factory is still registered, and only
        // then is the name registered with an empty function.
        harness.reset();
        BodyClipFactory::Register("TestBalloon", {});
    }

    LevelHarness& Load(const HazardLevel& level, int chapter = 0, const std::string& name = "level.xml") {
        LevelHarness::Options options;
        options.File = level.Write(folder.Path(), name);
        options.Chapter = chapter;
        options.BaseFolder = LUMBRIX_BUILD_DIR;
        // Resetting first tears the old level down before the new one is built, so two harnesses
        // are never alive at once.
        harness.reset();
        harness = std::make_unique<LevelHarness>(options);
        harness->Load();
        // Events raised during loading are kept as well, so a test that wants only later events
        // clears the list after loading.
        Keep(harness->TakeEvents());
        return *harness;
    }
    void Keep(std::vector<std::string> more) {
        for (std::string& event : more)
            events.push_back(std::move(event));
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            harness->Step();
            Keep(harness->TakeEvents());
        }
    }
    // Steps until the hero plays (dynamic, visible), at most 3 s.
    void UntilHeroPlays() {
        // The 3 s bound at 180 steps means 60 steps per second. The loop stops early once the
        // hero's body is dynamic and its clip is visible, and 30 more steps follow in either case.
        for (int i = 0;
             i < 180 && !(Hero()->Body()->GetType() == b2_dynamicBody && Hero()->Clip()->Visible()); ++i)
            Steps(1);
        Steps(30);
    }
    // How many events contain the text.
    int Count(const std::string& text) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const std::string& event) {
            // This is a substring match, so "flower f1 ate" counts both "ate hero" and "ate
            // balloon" events.
            return event.find(text) != std::string::npos;
        }));
    }
    std::string All() const {
        std::string all;
        for (const std::string& event : events)
            all += event + "\n";
        return all;
    }
    // Moves the body at once, new contacts found, with the velocity.
    void Place(BodyClip& object, tarvel2d::Vector2 at, tarvel2d::Vector2 velocity = {}) {
        b2Body* body = object.Body();
        // The final argument asks for contacts to be found at the new place. The body keeps its
        // angle and is woken, so the next step simulates it even if it was asleep.
        PhysicsWorld::Of(body).SetTransform(body, at, body->GetAngle(), true);
        body->SetLinearVelocity({velocity.X, velocity.Y});
        body->SetAwake(true);
    }
    void NoGravity() { Level().Builder()->World().World().SetGravity({0.0f, 0.0f}); }

    LumbrixGame& Level() { return harness->Level(); }
    template <class T = BodyClip> std::shared_ptr<T> Object(const std::string& id) {
        auto& objects = Level().Builder()->Objects();
        auto found = objects.find(id);
        // Returns null when no object has the id and also when the object is not a T.
        return found == objects.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }
    std::shared_ptr<HeroBodyClip> Hero() { return Object<HeroBodyClip>("hero"); }

    TempFolder folder;
    std::unique_ptr<LevelHarness> harness;
    std::vector<std::string> events;
};

} // namespace lumbrix::test
