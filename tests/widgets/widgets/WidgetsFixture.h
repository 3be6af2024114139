#pragma once

// Widgets on a running sample level over the build folder's content, one fixed frame at a time.

#include "engine/Tarvel2DGame.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchPoint.h"
#include "engine/scene/Node.h"
#include "engine/scene/RootNode.h"
#include "engine/scene/VisualState.h"
#include "engine/util/Matrix4x4.h"
#include "level/LumbrixGame.h"
#include "game/headless/LevelHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test::widgets {

constexpr float WidgetFrame = 1.0f / 60.0f;

class WidgetsTest : public ::testing::Test {
protected:
    void StartLevel(int32_t chapter = 0) {
        // One game at a time: the last level goes before the next is built.
        harness.reset();
        LevelHarness::Options options;
        options.File = std::string(LUMBRIX_BUILD_DIR) + "/Assets/Content/Levels/level1005iPhone.xml";
        options.FrameTime = WidgetFrame;
        options.Chapter = chapter;
        options.BaseFolder = LUMBRIX_BUILD_DIR;
        harness = std::make_unique<LevelHarness>(options);
        harness->Load();
    }
    void SetUp() override { StartLevel(); }
    void TearDown() override { harness.reset(); }

    LumbrixGame& Level() { return harness->Level(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            harness->Step();
    }
    // Whole frames for the seconds.
    static int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds / WidgetFrame)); }
    void Seconds(float seconds) { Frames(FramesFor(seconds)); }

    // A node's centre on the engine's touch surface.
    static tarvel2d::Vector2 ScreenOf(tarvel2d::Node& node) {
        node.RefreshParentTransformations();
        return tarvel2d::Matrix4x4::Transform({0.0f, 0.0f}, node.GetVisualState()->GlobalMatrix);
    }
    // A tap through the engine's input: down for a frame, then up.
    void Tap(tarvel2d::Vector2 screen, int32_t finger) {
        harness->Input().Touches = {tarvel2d::TouchPoint{finger, screen}};
        Frames(1);
        harness->Input().Touches.clear();
        Frames(1);
    }
    std::vector<std::string> Sounds() {
        std::vector<std::string> sounds;
        for (const std::string& event : harness->TakeEvents()) {
            const auto at = event.find(": sound ");
            if (at != std::string::npos)
                sounds.push_back(event.substr(at + 8));
        }
        return sounds;
    }

    std::unique_ptr<LevelHarness> harness;
};

} // namespace lumbrix::test::widgets
