#pragma once

// The main menu inside the running application, on services that draw nothing, over progress in
// memory; with every log line of the flow kept.

#include "engine/input/GesturePager.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchPoint.h"
#include "engine/scene/RootNode.h"
#include "engine/util/Log.h"
#include "engine/util/Matrix4x4.h"
#include "progress/LevelTable.h"
#include "flow/menu/ChapterItem.h"
#include "flow/menu/LevelsMenu.h"
#include "flow/menu/ChapterLocked.h"
#include "flow/menu/MainMenu.h"
#include "flow/menu/PlanetsSpinner.h"
#include "tests/flow/app/AppFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace lumbrix::test::menus {

class FlowLines : public tarvel2d::ILoggerFactory {
public:
    bool IsEnabled(const std::string&, tarvel2d::LogLevel) const override { return true; }
    void Write(const tarvel2d::LogEntry& entry) override {
        if (entry.Category == "Lumbrix.Flow")
            Lines.push_back(entry.Message);
    }
    int Count(const std::string& prefix) const {
        int count = 0;
        for (const std::string& line : Lines)
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    std::vector<std::string> Lines;
};

class MenusTest : public app::AppTest {
protected:
    void SetUp() override {
        app::AppTest::SetUp();
        Log = std::make_shared<FlowLines>();
        tarvel2d::Log::SetFactory(Log);
    }
    void TearDown() override {
        app::AppTest::TearDown();
        tarvel2d::Log::SetFactory(nullptr);
        MainMenu::SetLastLevel(-1);
    }

    // Starts on a level file that does not exist, which leaves for the menu at once; the progress
    // is written before the menu is built.
    void OpenMenu(const std::function<void(UserData&)>& progress = {}, int lastLevel = -1) {
        Start(1280, 720, 12);
        MainMenu::SetLastLevel(lastLevel);
        if (progress)
            progress(UserData::Instance());
        Frames(2);
        Seconds(0.7f);
        ASSERT_NE(Menu(), nullptr);
    }
    // A menu over a fresh one, as the application does: the old one goes first.
    void ReopenMenu() {
        App->ShowMainMenu();
        Seconds(0.7f);
        ASSERT_NE(Menu(), nullptr);
    }

    PlanetsSpinner& Spinner() { return *Menu()->Spinner(); }
    ChapterItem& Planet(int chapter) { return *Spinner().Items()[static_cast<std::size_t>(chapter)]; }
    // The unlock played over an open planet, or none.
    static ChapterLocked* UnlockOver(ChapterItem& planet) {
        for (const std::shared_ptr<tarvel2d::Node>& child : planet.Children()) {
            if (auto* locked = dynamic_cast<ChapterLocked*>(child.get()))
                return locked;
        }
        return nullptr;
    }

    // A point in a node's own units on the engine's touch surface.
    static tarvel2d::Vector2 ScreenOf(tarvel2d::Node& node, tarvel2d::Vector2 local = {}) {
        node.RefreshParentTransformations();
        return tarvel2d::Matrix4x4::Transform(local, node.GetVisualState()->GlobalMatrix);
    }
    // A touch down at the first point, moved through the others a frame each, then up.
    void Stroke(const std::vector<tarvel2d::Vector2>& points) {
        for (const tarvel2d::Vector2& point : points) {
            Input.Touches = {tarvel2d::TouchPoint{1, point}};
            Frames(1);
        }
        Input.Touches.clear();
        Frames(1);
    }
    void Key(tarvel2d::Key key) {
        Input.Keys = {key};
        Frames(1);
        Input.Keys.clear();
        Frames(1);
    }
    void Back() {
        Input.Back = true;
        Frames(1);
        Input.Back = false;
        Frames(1);
    }
    // Runs until the carousel rests (at most ten seconds).
    void Settle() {
        for (int i = 0; i < 600; ++i) {
            const tarvel2d::GesturePager& pager = Spinner().Pager();
            if (pager.Position() == static_cast<float>(pager.TargetPage()) && Spinner().Scale() == 1.0f)
                return;
            Frames(1);
        }
    }

    std::shared_ptr<FlowLines> Log;
};

} // namespace lumbrix::test::menus
