#pragma once

// A running level with the hero and the balloon on the floor of the springs' test levels (top at
// y 100 pixels, 1600 x 800 pixels), and the steps the balloon tests share: settling, grabbing the
// tail's end and linking it to the hero.

#include "tests/objects/springs/SpringFixture.h"

#include "objects/hero/HeroBodyClip.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/balloon/BaloonTail.h"

#include <box2d/box2d.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

// The springs' level with the balloon: a circle 15 pixels round at its view's scale 1.
class BalloonLevel : public SpringLevel {
public:
    BalloonLevel& Balloon(float x, float y) {
        Circle("balloon", x, y, 15, {{"dynamic", "true"}, {"clipType", "BaloonBodyClip"}});
        return *this;
    }
    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        std::string path = SpringLevel::Write(dir, name);
        // The balloon's item gets its view's scale.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::string xml = text.str();
        const std::string tag = "clipType=\"BaloonBodyClip\"/>";
        for (std::size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at))
            xml.replace(
                at, tag.size(),
                "clipType=\"BaloonBodyClip\"><scale __type__=\"FlashPoint\" x=\"1\" y=\"1\"/></config>");
        std::ofstream(path) << xml;
        return path;
    }
};

class BalloonTest : public ::testing::Test {
protected:
    using Phase = LevelHarness::TouchPhase;

    // The hero at (heroX, 124) and the balloon at (balloonX, 115): both resting on the floor.
    static BalloonLevel Standard(float heroX = 400.0f, float balloonX = 500.0f) {
        BalloonLevel level;
        level.Hero(heroX, 124);
        level.Balloon(balloonX, 115);
        return level;
    }

    LevelHarness& Open(const BalloonLevel& level, float frameTime = 1.0f / 60.0f) {
        harness_.reset();
        harness_ = MakeHarness(level.Write(folder_.Path(), "level1581iPhone.xml"), frameTime, 5);
        return *harness_;
    }
    std::vector<std::string> Frames(int32_t count, const std::function<void()>& first = {}) {
        std::map<int32_t, std::function<void()>> actions;
        if (first)
            actions[harness_->Frame() + 1] = first;
        return Play(*harness_, harness_->Frame() + count, actions);
    }
    // Until both have come out of their portals and play.
    void Settle() {
        Frames(120);
        ASSERT_EQ(Balloon()->Body()->GetType(), b2_dynamicBody);
        ASSERT_EQ(Hero()->Body()->GetType(), b2_dynamicBody);
    }

    std::shared_ptr<BaloonBodyClip> Balloon() const {
        return std::dynamic_pointer_cast<BaloonBodyClip>(ObjectOf(*harness_, "balloon"));
    }
    std::shared_ptr<HeroBodyClip> Hero() const { return harness_->Level().Registry().One<HeroBodyClip>(); }
    static tarvel2d::Vector2 Pixels(const b2Body* body) {
        return {body->GetPosition().x * 30.0f, body->GetPosition().y * 30.0f};
    }
    tarvel2d::Vector2 TailEnd() const { return Pixels(Balloon()->Tail()->End()); }

    // A touch that begins at the point; whether the balloon took it. The touch ends the next frame
    // unless kept.
    bool Grab(tarvel2d::Vector2 at, bool keep = false) {
        harness_->SetTouch(1, at, Phase::Begin);
        Frames(1);
        const bool taken = Balloon()->DragTouch() != nullptr;
        if (!keep) {
            harness_->SetTouch(1, at, Phase::End);
            Frames(1);
        }
        return taken;
    }
    // The tail's end grabbed and carried onto the hero.
    std::vector<std::string> Link() {
        harness_->SetTouch(1, TailEnd(), Phase::Begin);
        std::vector<std::string> events = Frames(1);
        harness_->SetTouch(1, Pixels(Hero()->Body()), Phase::Move);
        for (std::string& event : Frames(1))
            events.push_back(std::move(event));
        harness_->SetTouch(1, Pixels(Hero()->Body()), Phase::End);
        for (std::string& event : Frames(1))
            events.push_back(std::move(event));
        return events;
    }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
};

} // namespace lumbrix::test
