/*
 * Writes small level files from rope, box and circle items and runs them in a test harness, with
 * two test object classes registered by name for each fixture's lifetime. RopeLevel collects each
 * item as a text fragment and Write wraps them, in the order added, into one level file. RopesTest
 * writes that file into a temporary folder and starts a harness stepping at 1/60 s. It then finds
 * objects, bodies and ropes by item id, and plays frames, touches or held bodies. Open must run
 * before any other RopesTest helper, since the harness starts empty.
 */
#pragma once

// Levels with ropes for the tests: rope, box and circle items written in a few lines, a linkable
// test object, and a harness over the build folder's content.

#include "tests/level/running/RunningFixture.h"

#include "world/builder/LevelBuilderBase.h"
#include "world/capabilities/ISnotLinked.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsWorld.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/SnotBodyClip.h"
#include "objects/ropes/SnotData.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>

namespace lumbrix::test {

// Touch multiplies physics units by this, so (2, 3) becomes (60, 90).
constexpr float RopeUnit = 30.0f;

// Takes ropes and counts them; "disabled" in its settings refuses them.
class TestLinkable : public LumbrixBodyClip, public ISnotLinked {
public:
    using LumbrixBodyClip::LumbrixBodyClip;
    int32_t RopeCount() const override { return ropes_; }
    void SetRopeCount(int32_t count) override { ropes_ = count; }
    tarvel2d::EventSender<>& RemovalEvent() override { return removal_; }
    // Only the key's presence counts, so any value, even "false", refuses ropes.
    bool SnotEnabled() const override { return !Config()->ContainsKey("disabled"); }

private:
    int32_t ropes_ = 0;
    tarvel2d::EventSender<> removal_;
};

// Keeps the rope an item built, without a body of its own.
class TestRopeHolder : public LumbrixBodyClip {
public:
    // The base gets a null body, so the holder has no physics of its own and only keeps the rope
    // data for RopesTest::Rope.
    TestRopeHolder(LevelBuilderBase* builder, std::shared_ptr<SnotData> data,
                   std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, nullptr, std::move(view), std::move(config)), data_(std::move(data)) {}
    const std::shared_ptr<SnotData>& Data() const { return data_; }

private:
    std::shared_ptr<SnotData> data_;
};

// The test classes under their names for as long as it lives.
class RopeTestClasses {
public:
    RopeTestClasses() {
        // Reads the item as SnotData, so this type name belongs on rope items. TestLinkable below
        // takes the item's body instead.
        BodyClipFactory::Register("TestRopeHolder", [](LevelBuilderBase& builder, const PhysicsItem& item,
                                                       std::shared_ptr<tarvel2d::Node> view,
                                                       std::shared_ptr<Hashtable> config) {
            return std::static_pointer_cast<BodyClip>(BodyClip::Make<TestRopeHolder>(
                &builder, item.As<SnotData>(), std::move(view), std::move(config)));
        });
        BodyClipFactory::Register("TestLinkable", [](LevelBuilderBase& builder, const PhysicsItem& item,
                                                     std::shared_ptr<tarvel2d::Node> view,
                                                     std::shared_ptr<Hashtable> config) {
            return std::static_pointer_cast<BodyClip>(
                BodyClip::Make<TestLinkable>(&builder, item.AsBody(), std::move(view), std::move(config)));
        });
    }
    // Registers empty functions under both names, so the names stop making these classes once the
    // fixture ends.
    ~RopeTestClasses() {
        BodyClipFactory::Register("TestLinkable", {});
        BodyClipFactory::Register("TestRopeHolder", {});
    }
};

// A level file of rope, box and circle items. Positions and sizes in physics units.
class RopeLevel {
public:
    // Width and height are in level units. Floor halves width / 30 physics units, so the default
    // 1066 gives a box spanning 0 to about 35.5.
    explicit RopeLevel(float width = 1066, float height = 640) : width_(width), height_(height) {}

    // Gives the start point, then the end point, then a config whose type is the rope type. Inner
    // text goes inside the config element.
    RopeLevel& Rope(const std::string& type, tarvel2d::Vector2 start, tarvel2d::Vector2 end,
                    const Attributes& config, const std::string& inner = "") {
        std::ostringstream item;
        item << Point("start", start) << Point("end", end) << Config(type, config, inner);
        items_.push_back(item.str());
        return *this;
    }
    // A rope item without one of its points.
    RopeLevel& Raw(const std::string& item) {
        items_.push_back(item);
        return *this;
    }
    RopeLevel& Box(tarvel2d::Vector2 at, float halfWidth, float halfHeight, const Attributes& config) {
        std::ostringstream item;
        item << Point("position", at) << "<vertices __type__=\"NSMutableArray\">"
             << Point("__0", {-halfWidth, -halfHeight}) << Point("__1", {halfWidth, -halfHeight})
             << Point("__2", {halfWidth, halfHeight}) << Point("__3", {-halfWidth, halfHeight})
             << "</vertices>" << Config("polygon", config, "");
        items_.push_back(item.str());
        return *this;
    }
    RopeLevel& Circle(tarvel2d::Vector2 at, float radius, const Attributes& config,
                      const std::string& inner = "") {
        std::ostringstream item;
        item << Point("position", at) << Config("circle", config, inner);
        // The radius belongs on the item's own element, which Write creates later. So it travels
        // as an "@radius=...@" prefix, e.g. radius 0.5 gives "@radius=0.500000@" from
        // std::to_string.
        items_.push_back("@radius=" + std::to_string(radius) + "@" + item.str());
        return *this;
    }
    // A floor whose top is at y = 2, across the level.
    RopeLevel& Floor() { return Box({width_ / 60.0f, 1.0f}, width_ / 60.0f, 1.0f, {{"id", "floor"}}); }

    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        const std::filesystem::path path = dir / name;
        std::ofstream file(path);
        file << "<level __type__=\"Level\"><items __type__=\"NSMutableArray\"><__0 "
                "__type__=\"NSMutableDictionary\"><children __type__=\"NSMutableArray\">";
        // Items become __0, __1 and so on, in the order they were added.
        for (std::size_t i = 0; i < items_.size(); ++i) {
            std::string body = items_[i];
            std::string attributes;
            // rfind at position 0 tests for the prefix. "@radius=" is 8 characters, so for
            // "@radius=0.500000@<position...>" the closing @ is at 16 and the value is characters
            // 8 to 15.
            if (body.rfind("@radius=", 0) == 0) {
                const std::size_t end = body.find('@', 1);
                attributes = " radius=\"" + body.substr(8, end - 8) + "\"";
                body = body.substr(end + 1);
            }
            file << "<__" << i << " __type__=\"NSMutableDictionary\"" << attributes << ">" << body << "</__"
                 << i << ">";
        }
        file << "</children></__0></items><levelProperties __type__=\"NSMutableDictionary\" width=\""
             << width_ << "\" height=\"" << height_
             << "\"><backgrounds __type__=\"NSMutableArray\"/></levelProperties></level>";
        // The stream closes as the function returns, so the file is complete before the caller
        // reads the path.
        return path.string();
    }

    static std::string Point(const std::string& tag, tarvel2d::Vector2 p) {
        std::ostringstream text;
        text << "<" << tag << " __type__=\"FlashPoint\" x=\"" << p.X << "\" y=\"" << p.Y << "\"/>";
        return text.str();
    }
    // Extra attributes follow the type, in the Attributes container's iteration order.
    static std::string Config(const std::string& type, const Attributes& config, const std::string& inner) {
        std::string text = "<config __type__=\"NSMutableDictionary\" type=\"" + type + "\"";
        for (const auto& [key, value] : config)
            text += " " + key + "=\"" + value + "\"";
        return text + ">" + inner + "</config>";
    }

private:
    float width_;
    float height_;
    std::vector<std::string> items_;
};

// A running level over a rope level, with helpers to reach its objects.
class RopesTest : public ::testing::Test {
protected:
    void Open(const RopeLevel& level, std::optional<int32_t> chapter = std::nullopt, int number = 1002) {
        // Resetting first tears down the old level before the new one is built, so two levels
        // never exist at once.
        harness.reset();
        // The default number 1002 names the file level1002iPhone.xml. The chapter is passed on
        // unchanged.
        harness = MakeHarness(level.Write(folder.Path(), "level" + std::to_string(number) + "iPhone.xml"),
                              1.0f / 60.0f, chapter);
    }
    LumbrixGame& Level() { return harness->Level(); }
    LevelBuilderBase& Builder() { return *Level().Builder(); }
    PhysicsWorld& World() { return Builder().World(); }
    // Gives nullptr both for an unknown id and for an object that is not a T.
    template <class T = BodyClip> std::shared_ptr<T> Object(const std::string& id) {
        auto found = Builder().Objects().find(id);
        return found == Builder().Objects().end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }
    // The rope built for the item: its rope object's, or a TestRopeHolder's.
    std::shared_ptr<SnotData> Rope(const std::string& id) {
        // A real rope object is tried before a holder. Anything else gives nullptr.
        if (auto rope = Object<SnotBodyClipBase>(id))
            return rope->Data();
        if (auto holder = Object<TestRopeHolder>(id))
            return holder->Data();
        return nullptr;
    }
    b2Body* Body(const std::string& id) { return harness->BodyOf(id); }
    // A finger (1) at a point in physics units, for the next frame.
    void Touch(tarvel2d::Vector2 at, LevelHarness::TouchPhase phase, int finger = 1) {
        harness->SetTouch(finger, at * RopeUnit, phase);
    }
    // Plays up to the current frame plus count and returns the events Play reports.
    std::vector<std::string> Frames(int count = 1) { return Play(*harness, harness->Frame() + count); }
    static tarvel2d::Vector2 At(const b2Body* body) { return ToVector2(body->GetPosition()); }
    // Keeps the body at the point, still, before each of the next frames.
    std::vector<std::string> HoldFor(b2Body* body, tarvel2d::Vector2 at, int frames) {
        // Events from every held frame are gathered in order.
        std::vector<std::string> events;
        for (int i = 0; i < frames; ++i) {
            harness->Step([&] {
                // Runs inside Step before the physics step. The angle is kept, and only linear
                // velocity is cleared, so spin is left as it was.
                World().SetTransform(body, at, body->GetAngle());
                body->SetLinearVelocity(b2Vec2_zero);
            });
            for (std::string& event : harness->TakeEvents())
                events.push_back(std::move(event));
        }
        return events;
    }

    // Members are destroyed in reverse order, so the harness goes first, then the class
    // registrations, then the folder holding the level file.
    TempFolder folder;
    RopeTestClasses classes;
    std::unique_ptr<LevelHarness> harness;
};

} // namespace lumbrix::test
