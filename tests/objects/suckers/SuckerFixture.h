#pragma once

// Levels with suckers for the tests, written in pixels: a floor whose top is at y 100, suckers whose
// item body is a small circle at the base, and the hero. A fixture plays them with a finger.

#include "tests/level/running/RunningFixture.h"
#include "tests/support/LevelSource.h"

#include "objects/hero/HeroBodyClip.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/suckers/SpringSuckerBodyClip.h"
#include "objects/suckers/SuckerBodyClip.h"
#include "objects/suckers/SuckerEndBodyClip.h"

#include <box2d/box2d.h>

#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

class SuckerLevel {
public:
    // A sucker of the class at (x, y) pixels; "Width" unless left out.
    SuckerLevel& Sucker(const std::string& clipType, const std::string& id, float x, float y,
                        const Attributes& config = {{"Width", "200"}}) {
        std::ostringstream item;
        item << Point("position", x, y) << "<shapes __type__=\"NSMutableArray\">"
             << "<__0 __type__=\"NSMutableDictionary\" radius=\"0.1\">" << Point("position", 0, 0)
             << "<config __type__=\"NSMutableDictionary\" type=\"circle\"/></__0></shapes>"
             << "<config __type__=\"NSMutableDictionary\" type=\"body\" id=\"" << id << "\" clipType=\""
             << clipType << "\"" << Text(config) << "/>";
        source_.Add({"", item.str()});
        return *this;
    }
    // The hero, 24 pixels round, at (x, y) pixels.
    SuckerLevel& Hero(float x, float y) {
        std::ostringstream element;
        element << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"hero\" dynamic=\"true\" "
                   "clipType=\"HeroBodyClip\"/>";
        source_.Add(LevelSource::PixelCircle(x, y, 24.0f, element.str()));
        return *this;
    }

    // A level of width x height pixels.
    std::string Write(const std::filesystem::path& dir, const std::string& name, float width = 1600,
                      float height = 800) const {
        LevelSource source = source_;
        source.SetSize(width, height);
        source.SetFloor(LevelSource::PixelFloor(width));
        return source.Write(dir, name);
    }

private:
    static std::string Point(const std::string& tag, float x, float y) {
        return LevelSource::PixelPoint(tag, x, y);
    }
    static std::string Text(const Attributes& attributes) { return LevelSource::Text(attributes); }

    LevelSource source_{1600, 800, LevelSource::PixelFloor(1600)};
};

// Plays a sucker level with finger 1; positions in level pixels.
class SuckerTestBase : public ::testing::Test {
protected:
    using Phase = LevelHarness::TouchPhase;

    LevelHarness& Open(const SuckerLevel& level, float width = 1600, float height = 800) {
        // One running level at a time: the old one goes before the next is built.
        harness_.reset();
        harness_ = MakeHarness(level.Write(folder_.Path(), "level1084iPhone.xml", width, height));
        events_ = Frames(1);
        return *harness_;
    }
    std::vector<std::string> Frames(int32_t count) { return Play(*harness_, harness_->Frame() + count); }
    // Begins at from, moves to to the next frame, holds a few frames, then ends; the events.
    std::vector<std::string> Drag(tarvel2d::Vector2 from, tarvel2d::Vector2 to, int32_t hold = 5) {
        harness_->SetTouch(1, from, Phase::Begin);
        std::vector<std::string> events = Frames(1);
        harness_->SetTouch(1, to, Phase::Move);
        Append(events, Frames(hold));
        harness_->SetTouch(1, to, Phase::End);
        Append(events, Frames(1));
        return events;
    }
    static void Append(std::vector<std::string>& events, const std::vector<std::string>& more) {
        events.insert(events.end(), more.begin(), more.end());
    }
    template <class T = SuckerBodyClip> std::shared_ptr<T> SuckerOf(const std::string& id) {
        auto found = harness_->Level().Builder()->Objects().find(id);
        if (found == harness_->Level().Builder()->Objects().end())
            return nullptr;
        return std::dynamic_pointer_cast<T>(found->second);
    }
    // The bodies in the world whose object is a sucker's end.
    int EndBodies() {
        int count = 0;
        for (b2Body* body = harness_->Level().Builder()->World().World().GetBodyList(); body != nullptr;
             body = body->GetNext())
            count +=
                dynamic_cast<SuckerEndBodyClip*>(PhysicsWorld::TryObjectOf(body).get()) != nullptr ? 1 : 0;
        return count;
    }
    static int FixtureCount(const b2Body* body) {
        int count = 0;
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            ++count;
        return count;
    }
    // Pixels, relative to the sucker's base.
    static tarvel2d::Vector2 Offset(const SuckerBodyClip& sucker, tarvel2d::Vector2 units) {
        return (units - sucker.PositionVec()) * 30.0f;
    }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
    std::vector<std::string> events_;
};

} // namespace lumbrix::test
