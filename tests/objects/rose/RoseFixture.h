#pragma once

// The first level's rose intro and the final level's ending on the running level without a window,
// one fixed frame of 1/60 s at a time: the sample levels 1002 and 1699 copied as the game's files 0
// and 169, so the level takes them for the first and the final level. Events are kept with their
// frame.

#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/Tarvel2DGame.h"
#include "engine/input/TouchPoint.h"
#include "engine/scene/Node.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"
#include "progress/LevelData.h"
#include "progress/UserData.h"
#include "level/LumbrixGame.h"
#include "game/headless/LevelHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::test::rose {

constexpr float RoseFrame = 1.0f / 60.0f;

class RoseTest : public ::testing::Test {
protected:
    void TearDown() override { harness.reset(); }

    // The sample as the game's file, optionally edited; entered fresh (with the intro) or not. What
    // prepare does runs before the build, with the progress in place.
    void Run(int sample, int file, bool intro, const std::function<void()>& prepare = {},
             const std::function<std::string(std::string)>& edit = {}) {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(LUMBRIX_SOURCE_DIR) / "tools" / "levels" /
                                ("level" + std::to_string(sample) + "iPhone.xml");
        std::ifstream in(source);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (edit)
            text = edit(text);
        const fs::path path = folder_.Path() / ("level" + std::to_string(file) + "iPhone.xml");
        std::ofstream(path) << text;
        LevelHarness::Options options;
        options.File = path.string();
        options.FrameTime = RoseFrame;
        options.Chapter = 0;
        options.BaseFolder = LUMBRIX_BUILD_DIR;
        options.IntroPending = intro;
        harness.reset();
        harness = std::make_unique<LevelHarness>(options);
        if (prepare)
            prepare();
        harness->Load();
        events_.clear();
    }

    // Stars on the first places of the table, three a place, the rest on the next place.
    static void GiveStars(int stars) {
        UserData& progress = UserData::Instance();
        for (int place = 0; stars > 0; ++place) {
            const int here = std::min(stars, 3);
            progress.SetLevelData(LevelData{1000, here}, place);
            stars -= here;
        }
    }

    LumbrixGame& Level() { return harness->Level(); }
    template <class T> std::shared_ptr<T> Object(const std::string& id) {
        auto& objects = Level().GameBuilder()->Objects();
        auto found = objects.find(id);
        return found != objects.end() ? std::dynamic_pointer_cast<T>(found->second) : nullptr;
    }

    void Frame() {
        harness->Step();
        for (std::string& event : harness->TakeEvents()) {
            const auto colon = event.find(": ");
            events_.emplace_back(harness->Frame(), event.substr(colon + 2));
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    static int FrameAt(float seconds) { return static_cast<int>(std::lround(seconds / RoseFrame)); }
    void Seconds(float seconds) { Frames(FrameAt(seconds)); }
    // Runs until the event happened (its frame) or the seconds passed (none).
    std::optional<int> RunUntil(const std::string& event, float seconds) {
        const int end = harness->Frame() + FrameAt(seconds);
        while (harness->Frame() < end) {
            if (std::optional<int> at = FrameOf(event))
                return at;
            Frame();
        }
        return FrameOf(event);
    }
    // The frame of the first event with this text, or none.
    std::optional<int> FrameOf(const std::string& event) const {
        for (const auto& [frame, text] : events_)
            if (text == event)
                return frame;
        return std::nullopt;
    }
    int Count(const std::string& event) const {
        int count = 0;
        for (const auto& [frame, text] : events_)
            count += text == event ? 1 : 0;
        return count;
    }

    // A node's centre on the engine's touch surface.
    static tarvel2d::Vector2 ScreenOf(tarvel2d::Node& node) {
        node.RefreshParentTransformations();
        return tarvel2d::Matrix4x4::Transform({0.0f, 0.0f}, node.GetVisualState()->GlobalMatrix);
    }
    void Tap(tarvel2d::Node& node) {
        harness->Input().Touches = {tarvel2d::TouchPoint{1, ScreenOf(node)}};
        Frame();
        harness->Input().Touches.clear();
        Frame();
    }

    std::unique_ptr<LevelHarness> harness;
    std::vector<std::pair<int, std::string>> events_;

private:
    TempFolder folder_;
};

} // namespace lumbrix::test::rose
