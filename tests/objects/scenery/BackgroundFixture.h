#pragma once

// Levels with scenery for the background and foreground tests: a plain floor, background items of
// the given kinds and foreground decorations, loaded by the headless harness in a chosen chapter,
// with or without the first level's intro.

#include "tests/level/running/RunningFixture.h"
#include "tests/support/LevelSource.h"
#include "tests/support/TempFolder.h"

#include "world/BackgroundBase.h"
#include "content/levels/LevelFileError.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::test {

class SceneryLevel {
public:
    // A background picture at (x, y) pixels whose config holds the attributes and the inner XML.
    SceneryLevel& Background(const std::string& clip, float x, float y, const Attributes& config,
                             const std::string& inner = "") {
        std::ostringstream item;
        const std::size_t index = backgrounds_.size();
        item << "<__" << index << " __type__=\"NSMutableDictionary\" type=\"" << clip << "\" rotation=\"0\">"
             << LevelSource::Point("position", x, y) << LevelSource::Point("scale", 1, 1)
             << "<config __type__=\"NSMutableDictionary\"" << LevelSource::Text(config) << ">" << inner
             << "</config></__" << index << ">";
        backgrounds_.push_back(item.str());
        return *this;
    }
    // A background of the kind over a sky picture.
    SceneryLevel& Kind(const std::string& type, const Attributes& more = {}, const std::string& inner = "") {
        Attributes config{{"type", type}};
        config.insert(config.end(), more.begin(), more.end());
        return Background("McBackgroundSkyContent", 533, 320, config, inner);
    }
    // A foreground decoration of the class at (x, y) pixels showing the view.
    SceneryLevel& Foreground(const std::string& clipType, const std::string& id, const std::string& viewType,
                             float x, float y, const Attributes& more = {},
                             const std::string& viewKey = "viewType") {
        std::ostringstream item;
        item << LevelSource::PixelPoint("position", x, y)
             << "<config __type__=\"NSMutableDictionary\" type=\"foreground\" id=\"" << id << "\" clipType=\""
             << clipType << "\" " << viewKey << "=\"" << viewType << "\"" << LevelSource::Text(more) << ">"
             << LevelSource::Point("scale", 1, 1) << "</config>";
        source_.Add({"", item.str()});
        return *this;
    }

    std::string Write(const std::filesystem::path& dir, const std::string& name) {
        std::string all;
        for (const std::string& background : backgrounds_)
            all += background;
        source_.SetBackgrounds(all);
        return source_.Write(dir, name);
    }

private:
    LevelSource source_{1066, 640, LevelSource::PixelFloor(1066)};
    std::vector<std::string> backgrounds_;
};

// The kinds named by the "background <type>" events, in order.
inline std::vector<std::string> BackgroundEvents(const std::vector<std::string>& events) {
    const std::string marker = ": background ";
    std::vector<std::string> kinds;
    for (const std::string& event : events)
        if (const std::size_t at = event.find(marker); at != std::string::npos)
            kinds.push_back(event.substr(at + marker.size()));
    return kinds;
}

// How a level is entered: its chapter, the first level's intro, the length of a frame.
struct SceneryLoad {
    std::optional<int32_t> Chapter = 0;
    bool Intro = false;
    float FrameTime = 1.0f / 60.0f;
};

class SceneryTest : public ::testing::Test {
protected:
    LevelHarness& Open(SceneryLevel level, const SceneryLoad& load) {
        // One harness at a time: the engine and the saves are the process's own.
        harness_.reset();
        LevelHarness::Options options;
        options.File = level.Write(folder_.Path(), "level1086iPhone.xml");
        options.Chapter = load.Chapter;
        options.FrameTime = load.FrameTime;
        options.IntroPending = load.Intro;
        options.BaseFolder = LUMBRIX_BUILD_DIR;
        harness_ = std::make_unique<LevelHarness>(options);
        harness_->Load();
        return *harness_;
    }
    LevelHarness& Open(SceneryLevel level) { return Open(std::move(level), SceneryLoad{}); }

    // The message of the load's failure, the file's path included; empty when it loads.
    std::string LoadFailure(SceneryLevel level, const SceneryLoad& load = {}) {
        try {
            Open(std::move(level), load);
        } catch (const std::exception& error) {
            const std::string* file = LevelFileError::FileOf(error);
            return (file != nullptr ? *file + ": " : std::string()) + error.what();
        }
        return "";
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            harness_->Step();
    }
    LumbrixGame& Level() { return harness_->Level(); }
    template <class T> std::shared_ptr<T> ObjectNamed(const std::string& id) {
        auto found = Level().Builder()->Objects().find(id);
        if (found == Level().Builder()->Objects().end())
            return nullptr;
        return std::dynamic_pointer_cast<T>(found->second);
    }
    BackgroundBase& Background(std::size_t index) { return *Level().Backgrounds().Objects().at(index); }
    tarvel2d::Node& Picture(std::size_t index) { return *Background(index).Clip(); }

    TempFolder folder_;
    std::unique_ptr<LevelHarness> harness_;
};

} // namespace lumbrix::test
