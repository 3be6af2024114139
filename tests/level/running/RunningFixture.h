#pragma once

// Running levels for the tests: level files written in a few lines, test objects that take touches
// or restart and write down what happens to them, and a harness over the build folder's content.

#include "world/BodyClipFactory.h"
#include "world/LumbrixBodyClip.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/levels/Hashtable.h"
#include "engine/input/Touch.h"
#include "engine/util/IUpdatable.h"
#include "engine/util/TypeName.h"
#include "level/LumbrixGame.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IPositionDepedent.h"
#include "world/capabilities/IRestartable.h"
#include "world/capabilities/IVectorPositionProvider.h"
#include "game/headless/LevelHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// What the test objects saw, "<id> <what>", in order.
inline std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
}

inline std::string IdOf(const BodyClip& object) {
    const LevelValue id = object.Config()->GetObject("id", false);
    const std::string* text = AsString(id);
    return text != nullptr ? *text : "?";
}

// Takes touches as its settings say: "priority" (default 0), "distance" (a fixed touch distance;
// else the body's), "refuse" (never takes one), "acceptFree" (takes touches that began elsewhere).
class TestClickable : public LumbrixBodyClip, public IClickable {
public:
    TestClickable(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                  std::shared_ptr<Hashtable> config)
        : LumbrixBodyClip(builder, body, std::move(view), std::move(config)) {}

    int32_t Priority(tarvel2d::Vector2) override {
        return Config()->ContainsKey("priority") ? Config()->GetInt("priority") : 0;
    }
    float TouchDistance(tarvel2d::Vector2 point) override {
        return Config()->ContainsKey("distance") ? Config()->GetFloat("distance")
                                                 : LumbrixBodyClip::TouchDistance(point);
    }
    bool AcceptFreeTouches() override { return Config()->ContainsKey("acceptFree"); }
    bool TouchBegan(tarvel2d::Touch&) override {
        Seen().push_back(IdOf(*this) + " began");
        return !Config()->ContainsKey("refuse");
    }
    void TouchEnd(tarvel2d::Touch&) override { Seen().push_back(IdOf(*this) + " end"); }
    void TouchMove(tarvel2d::Touch&) override { Seen().push_back(IdOf(*this) + " move"); }
};

// Restarts by writing down its id; with "destroys" set to an item id, its restart takes that item's
// body out of the world first.
class RestartProbe : public LumbrixBodyClip, public IRestartable {
public:
    using LumbrixBodyClip::LumbrixBodyClip;

    void Restart() override {
        Seen().push_back(IdOf(*this) + " restart");
        if (auto victim = ItemValues(*Config(), "destroys")) {
            auto found = Builder()->Objects().find(*victim);
            if (found != Builder()->Objects().end())
                found->second->RemoveBody();
        }
    }

private:
    static std::optional<std::string> ItemValues(const Hashtable& table, const char* key) {
        const LevelValue value = table.GetObject(key, false);
        const std::string* text = AsString(value);
        return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
    }
};

// An updatable that restarts.
class RestartableUpdatable : public tarvel2d::IUpdatable, public IRestartable {
public:
    void Update(float) override {}
    void Restart() override { Seen().push_back("updatable restart"); }
};

// Something eyes may look at, at a fixed place.
class FixedProvider : public IVectorPositionProvider {
public:
    explicit FixedProvider(tarvel2d::Vector2 at) : at_(at) {}
    tarvel2d::Vector2 PositionVec() const override { return at_; }

private:
    tarvel2d::Vector2 at_;
};

// Hears providers come and go.
class Watcher : public IPositionDepedent {
public:
    void ProviderRemove(const std::shared_ptr<IVectorPositionProvider>&) override {
        Seen().push_back("watcher removed");
    }
    void ProviderAdded(const std::shared_ptr<IVectorPositionProvider>&) override {
        Seen().push_back("watcher added");
    }
};

// The test object classes under their names for as long as it lives.
class TestClasses {
public:
    TestClasses() {
        BodyClipFactory::Register("TestClickable", Maker<TestClickable>());
        BodyClipFactory::Register("RestartProbe", Maker<RestartProbe>());
        Seen().clear();
    }
    ~TestClasses() {
        BodyClipFactory::Register("TestClickable", {});
        BodyClipFactory::Register("RestartProbe", {});
        Seen().clear();
    }

private:
    template <class T> static BodyClipFactory::Maker Maker() {
        return [](LevelBuilderBase& builder, const PhysicsItem& item, std::shared_ptr<tarvel2d::Node> view,
                  std::shared_ptr<Hashtable> config) {
            return std::static_pointer_cast<BodyClip>(
                BodyClip::Make<T>(&builder, item.AsBody(), std::move(view), std::move(config)));
        };
    }
};

// A level file in a few lines. Positions and sizes in physics units.
class LevelXml {
public:
    LevelXml(float width = 1600, float height = 800) : width_(width), height_(height) {}

    // A "polygon" item: a box of the half sizes.
    LevelXml& Box(float x, float y, float halfWidth, float halfHeight, const Attributes& config) {
        std::ostringstream item;
        item << Point("position", x, y) << "<vertices __type__=\"NSMutableArray\">"
             << Point("__0", -halfWidth, -halfHeight) << Point("__1", halfWidth, -halfHeight)
             << Point("__2", halfWidth, halfHeight) << Point("__3", -halfWidth, halfHeight) << "</vertices>"
             << Config("polygon", config);
        items_.push_back(item.str());
        return *this;
    }
    LevelXml& Background(const std::string& clip, float x, float y, float scaleX, float scaleY,
                         const Attributes& config, float rotation = 0.0f) {
        std::ostringstream item;
        item << "<__" << backgrounds_.size() << " __type__=\"NSMutableDictionary\" type=\"" << clip
             << "\" rotation=\"" << rotation << "\">" << Point("position", x, y)
             << Point("scale", scaleX, scaleY) << "<config __type__=\"NSMutableDictionary\"" << Text(config)
             << "/></__" << backgrounds_.size() << ">";
        backgrounds_.push_back(item.str());
        return *this;
    }
    // Writes the level as dir/name and returns the path.
    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        const std::filesystem::path path = dir / name;
        std::ofstream file(path);
        file << "<level __type__=\"Level\"><items __type__=\"NSMutableArray\"><__0 "
                "__type__=\"NSMutableDictionary\"><children __type__=\"NSMutableArray\">";
        for (std::size_t i = 0; i < items_.size(); ++i)
            file << "<__" << i << " __type__=\"NSMutableDictionary\">" << items_[i] << "</__" << i << ">";
        file << "</children></__0></items><levelProperties __type__=\"NSMutableDictionary\" width=\""
             << width_ << "\" height=\"" << height_ << "\"><backgrounds __type__=\"NSMutableArray\">";
        for (const std::string& background : backgrounds_)
            file << background;
        file << "</backgrounds></levelProperties></level>";
        return path.string();
    }

private:
    static std::string Point(const std::string& tag, float x, float y) {
        std::ostringstream text;
        text << "<" << tag << " __type__=\"FlashPoint\" x=\"" << x << "\" y=\"" << y << "\"/>";
        return text.str();
    }
    static std::string Text(const Attributes& attributes) {
        std::string text;
        for (const auto& [key, value] : attributes)
            text += " " + key + "=\"" + value + "\"";
        return text;
    }
    static std::string Config(const std::string& type, const Attributes& config) {
        return "<config __type__=\"NSMutableDictionary\" type=\"" + type + "\"" + Text(config) + "/>";
    }

    float width_;
    float height_;
    std::vector<std::string> items_;
    std::vector<std::string> backgrounds_;
};

// A harness over the build folder's content.
inline std::unique_ptr<LevelHarness> MakeHarness(const std::string& file, float frameTime = 1.0f / 60.0f,
                                                 std::optional<int32_t> chapter = std::nullopt) {
    LevelHarness::Options options;
    options.File = file;
    options.FrameTime = frameTime;
    options.Chapter = chapter;
    options.BaseFolder = LUMBRIX_BUILD_DIR;
    auto harness = std::make_unique<LevelHarness>(options);
    harness->Load();
    return harness;
}

inline std::string SampleLevel(int number) {
    return std::string(LUMBRIX_BUILD_DIR) + "/Assets/Content/Levels/level" + std::to_string(number) +
           "iPhone.xml";
}

// The events that contain the text.
inline std::vector<std::string> Matching(const std::vector<std::string>& events, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& event : events)
        if (event.find(text) != std::string::npos)
            found.push_back(event);
    return found;
}

// The "frame <n>: <event>" lines whose event is the name or starts with it as a word ("back" is
// not "background").
inline std::vector<std::string> MatchingEvent(const std::vector<std::string>& events, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& line : events) {
        const std::size_t colon = line.find(": ");
        if (line.rfind("frame ", 0) != 0 || colon == std::string::npos)
            continue;
        const std::string event = line.substr(colon + 2);
        if (event == name || event.rfind(name + " ", 0) == 0)
            found.push_back(line);
    }
    return found;
}

// Steps frames up to and including the last, running the actions given for each frame, and
// returns every event.
inline std::vector<std::string> Play(LevelHarness& harness, int32_t last,
                                     const std::map<int32_t, std::function<void()>>& actions = {}) {
    std::vector<std::string> events = harness.TakeEvents();
    while (harness.Frame() < last) {
        const int32_t next = harness.Frame() + 1;
        auto found = actions.find(next);
        harness.Step(found != actions.end() ? found->second : std::function<void()>{});
        for (std::string& event : harness.TakeEvents())
            events.push_back(std::move(event));
    }
    return events;
}

} // namespace lumbrix::test
