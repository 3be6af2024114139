#pragma once

// Levels for the exit and energy tests: a floor, a hero resting on it and sensors placed where the
// test wants them, played by the headless harness over the build folder's content.

#include "world/BodyClipFactory.h"
#include "world/LumbrixBodyClip.h"
#include "world/builder/LevelBuilderBase.h"
#include "level/LumbrixGame.h"
#include "world/capabilities/IBonusAcceptable.h"
#include "game/headless/LevelHarness.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "tests/support/LevelSource.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

// A bonus receiver at a fixed place (level pixels) that counts what it was given.
class TestReceiver : public LumbrixBodyClip, public IBonusAcceptable {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    void Register() { Game().Registry().SetBonusReceiver(shared_from_this()); }
    void ApplyBonus() override { ++Bonuses; }
    tarvel2d::Vector2 BonusTarget() override { return Clip() ? Clip()->Position() : PositionVec() * 30.0f; }

    int Bonuses = 0;
};

// A level of 1200 x 600 pixels: a floor whose top is at y = 2 units, then the items given, in
// order. Positions and radii in physics units.
class ExitLevel {
public:
    ExitLevel& Circle(const std::string& id, float x, float y, float radius, const std::string& clipType,
                      bool dynamic = false, const std::string& viewType = "") {
        std::ostringstream radiusText;
        radiusText << " radius=\"" << radius << "\"";
        std::ostringstream item;
        item << Point(x, y) << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"" << id
             << "\" clipType=\"" << clipType << "\"" << (dynamic ? " dynamic=\"true\"" : " sensor=\"true\"")
             << (viewType.empty() ? "" : " viewType=\"" + viewType + "\"")
             << "><scale __type__=\"FlashPoint\" x=\"0.5\" y=\"0.5\"/></config>";
        source_.Add({radiusText.str(), item.str()});
        return *this;
    }
    ExitLevel& Hero(float x = 4.0f, float y = 2.8f) {
        return Circle("hero", x, y, 0.8f, "HeroBodyClip", true, "McHeroBackView");
    }
    ExitLevel& Exit(float x, float y, const std::string& type = "EndLevelBodyClip") {
        return Circle("exit", x, y, 1.2f, type, false, "McFinishPart");
    }
    ExitLevel& Energy(const std::string& id, float x, float y) {
        return Circle(id, x, y, 0.9f, "EnergyBodyClip", false, "McEnergyView");
    }

    std::string Write(const std::filesystem::path& dir, const std::string& name = "level.xml") const {
        return source_.Write(dir, name);
    }

private:
    static std::string Point(float x, float y) { return LevelSource::Point("position", x, y); }

    LevelSource source_{1200, 600, LevelSource::Floor(20, 0, 20, 2)};
};

class ExitTest : public testing::Test {
protected:
    ExitTest() {
        BodyClipFactory::Register("TestReceiver", [](LevelBuilderBase& builder, const PhysicsItem& item,
                                                     std::shared_ptr<tarvel2d::Node> view,
                                                     std::shared_ptr<Hashtable> config) {
            auto receiver =
                BodyClip::Make<TestReceiver>(&builder, item.AsBody(), std::move(view), std::move(config));
            receiver->Register();
            return std::static_pointer_cast<BodyClip>(receiver);
        });
    }
    ~ExitTest() override {
        harness.reset();
        BodyClipFactory::Register("TestReceiver", {});
    }

    // Loads the level in the harness (chapter 0) at the frame time.
    LevelHarness& Load(const ExitLevel& level, float frameTime = 1.0f / 60.0f, int chapter = 0) {
        LevelHarness::Options options;
        options.File = level.Write(folder.Path());
        options.FrameTime = frameTime;
        options.Chapter = chapter;
        options.BaseFolder = LUMBRIX_BUILD_DIR;
        // One harness at a time.
        harness.reset();
        harness = std::make_unique<LevelHarness>(options);
        harness->Load();
        return *harness;
    }
    // Steps frames, keeping every event.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            harness->Step();
            for (std::string& event : harness->TakeEvents())
                events.push_back(std::move(event));
        }
    }
    std::vector<std::string> TakeEvents() {
        for (std::string& event : harness->TakeEvents())
            events.push_back(std::move(event));
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    // How many events end with the text.
    static int Count(const std::vector<std::string>& list, const std::string& text) {
        return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const std::string& event) {
            return event.size() >= text.size() &&
                   event.compare(event.size() - text.size(), text.size(), text) == 0;
        }));
    }

    LumbrixGame& Level() { return harness->Level(); }
    template <class T = BodyClip> std::shared_ptr<T> Object(const std::string& id) {
        auto& objects = Level().Builder()->Objects();
        auto found = objects.find(id);
        return found == objects.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }
    std::shared_ptr<HeroBodyClip> Hero() { return Object<HeroBodyClip>("hero"); }

    TempFolder folder;
    std::unique_ptr<LevelHarness> harness;
    std::vector<std::string> events;
};

} // namespace lumbrix::test
