#pragma once

// Hint levels for the tests: a floor whose top is at y 100 pixels, the hero and hint items whose
// text tables are written as given, and a harness that plays them or a sample level one frame at a
// time.

#include "tests/level/running/RunningFixture.h"
#include "tests/support/LevelSource.h"

#include "engine/scene/Node.h"
#include "engine/util/Log.h"
#include "objects/hints/FadeHint.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

// One "textData…" table of a hint item: its key and its attributes; points in pixels.
struct HintText {
    std::string Key = "textData";
    Attributes Values = {{"text", "HINT_GROUND"}, {"fontSize", "28"}, {"textAlign", "center"}};
    float X = 0.0f, Y = 70.0f, Width = 190.0f, Height = 30.0f;
    bool WithPoints = true;
};

class HintLevel {
public:
    // A hint of the class at (x, y) pixels with the text tables given.
    HintLevel& Hint(const std::string& clipType, const std::string& id, float x, float y,
                    const std::vector<HintText>& texts = {HintText{}}, const std::string& extra = "") {
        std::ostringstream item;
        item << LevelSource::PixelPoint("position", x, y)
             << "<config __type__=\"NSMutableDictionary\" type=\"hint\" id=\"" << id
             << "\" viewType=\"McGroundHintView\" clipType=\"" << clipType << "\">"
             << "<scale __type__=\"FlashPoint\" x=\"1\" y=\"1\"/>" << extra;
        for (const HintText& text : texts) {
            item << "<" << text.Key << " __type__=\"NSMutableDictionary\"" << LevelSource::Text(text.Values);
            if (text.WithPoints)
                item << ">" << LevelSource::Point("textPosition", text.X, text.Y)
                     << LevelSource::Point("textSize", text.Width, text.Height) << "</" << text.Key << ">";
            else
                item << "/>";
        }
        item << "</config>";
        source_.Add({"", item.str()});
        return *this;
    }
    // The hero, 24 pixels round, at (x, y) pixels.
    HintLevel& Hero(float x, float y) {
        std::ostringstream element;
        element << "<config __type__=\"NSMutableDictionary\" type=\"circle\" id=\"hero\" dynamic=\"true\" "
                   "clipType=\"HeroBodyClip\" viewType=\"McHeroBackView\">"
                << LevelSource::Point("scale", 0.5f, 0.5f) << "</config>";
        source_.Add(LevelSource::PixelCircle(x, y, 24.0f, element.str()));
        return *this;
    }
    std::string Write(const std::filesystem::path& dir, const std::string& name) const {
        return source_.Write(dir, name);
    }

private:
    LevelSource source_{1066, 640, LevelSource::PixelFloor(1066)};
};

// The log lines of a level at or above a level, while it is installed.
class HintLog : public tarvel2d::ILoggerFactory {
public:
    explicit HintLog(tarvel2d::LogLevel least) : least_(least), previous_(tarvel2d::Log::Factory()) {}
    bool IsEnabled(const std::string&, tarvel2d::LogLevel level) const override { return level >= least_; }
    void Write(const tarvel2d::LogEntry& entry) override {
        std::lock_guard lock(mutex_);
        Lines.push_back(entry.Category + " " + entry.Message);
    }
    std::shared_ptr<ILoggerFactory> Previous() const { return previous_; }
    std::vector<std::string> Lines;

private:
    tarvel2d::LogLevel least_;
    std::shared_ptr<ILoggerFactory> previous_;
    std::mutex mutex_;
};

class HintTestBase : public ::testing::Test {
protected:
    using Phase = LevelHarness::TouchPhase;

    LevelHarness& Open(const std::string& file) {
        // One running level at a time: the old one goes before the next is built.
        harness_.reset();
        harness_ = MakeHarness(file);
        events_.clear();
        return *harness_;
    }
    LevelHarness& Open(const HintLevel& level, const std::string& name = "level1051iPhone.xml") {
        return Open(level.Write(folder_.Path(), name));
    }
    LevelHarness& OpenSample(int number) { return Open(SampleLevel(number)); }
    // Steps count frames, keeping their events.
    std::vector<std::string> Frames(int32_t count) {
        std::vector<std::string> events = Play(*harness_, harness_->Frame() + count);
        events_.insert(events_.end(), events.begin(), events.end());
        return events;
    }
    // Steps until an event holds the text, at most limit frames; the frame it came in, or -1.
    int32_t Until(const std::string& text, int32_t limit = 900) {
        for (int32_t i = 0; i < limit; ++i)
            if (!Matching(Frames(1), text).empty())
                return harness_->Frame();
        return -1;
    }

public:
    // The object built for an item id, as a T; none when absent or of another class.
    template <class T = BodyClip> std::shared_ptr<T> Object(const std::string& id) {
        auto& objects = harness_->Level().Builder()->Objects();
        auto found = objects.find(id);
        return found == objects.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }

protected:
    // A sample level's source with a change, written to the test's folder under its own name.
    std::string SampleWith(int number, const std::string& from, const std::string& to) {
        std::ifstream in(SampleLevel(number));
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        const std::size_t at = source.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            source.replace(at, from.size(), to);
        const std::filesystem::path path = folder_.Path() / ("level" + std::to_string(number) + "iPhone.xml");
        std::ofstream(path) << source;
        return path.string();
    }
    static float Opacity(const FadeHint& hint) { return hint.Clip()->OpacityFloat(); }
    static bool Visible(const FadeHint& hint) { return hint.Clip()->Visible(); }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
    std::vector<std::string> events_;
};

} // namespace lumbrix::test
