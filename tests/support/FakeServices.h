#pragma once

#include "engine/IGameHost.h"
#include "engine/content/IFileLoader.h"
#include "engine/input/IInputSource.h"
#include "engine/util/Exceptions.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Stand-ins for the platform's services, for tests that run a game without a window.
namespace lumbrix::test {

using namespace tarvel2d;

// A window of a fixed client size whose focus and full-screen state the test sets.
class FakeHost : public IGameHost {
public:
    Point ClientSize() const override { return {1280, 720}; }
    bool IsActive() const override { return Active; }
    void SetIsMouseVisible(bool) override {}
    void SetTargetElapsedTime(int64_t) override {}
    bool IsFullScreen() const override { return FullScreen; }
    void SetIsFullScreen(bool) override {}
    void ApplyGraphicsChanges() override {}
    void AddClientSizeChanged(const Action&) override {}
    void RemoveClientSizeChanged(const Action&) override {}
    void AddActiveChanged(const Callback<bool>&) override {}

    bool Active = true;
    bool FullScreen = false;
};

// Input the test sets by hand between updates.
class ScriptedInput : public IInputSource {
public:
    bool IsBackPressed() const override { return Back; }
    MouseSnapshot GetMouse() const override { return Mouse; }
    void SetMousePosition(int32_t x, int32_t y) override {
        Mouse.Position = Vector2(static_cast<float>(x), static_cast<float>(y));
    }
    void GetPressedKeys(std::vector<Key>& list) const override { list = Keys; }
    void GetTouches(std::vector<TouchPoint>& list) const override { list = Touches; }

    bool Back = false;
    MouseSnapshot Mouse;
    std::vector<Key> Keys;
    std::vector<TouchPoint> Touches;
};

class MemoryFiles : public IFileLoader {
public:
    std::unique_ptr<std::istream> OpenFile(const std::string& path) override {
        auto found = Files.find(path);
        if (found == Files.end()) {
            throw FileNotFoundException("Could not find file '" + path + "'.", path);
        }
        return std::make_unique<std::istringstream>(found->second);
    }
    std::map<std::string, std::string> Files;
};

} // namespace lumbrix::test
