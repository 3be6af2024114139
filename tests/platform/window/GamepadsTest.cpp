/*
 * Tests SdlGamepads through injected functions that list, open and close controllers and map a
 * device index to an instance id, so no real controller is needed. Pads records every id opened
 * and every handle closed, and hands out handles that are addresses inside its own storage array.
 * The tests cover opening the connected pads only once, closing on a removal event by instance id,
 * reopening on an added event by device index, and a Dispose that closes the rest once and then
 * makes later calls throw.
 */
#include "platform/host/SdlGamepads.h"

#include "engine/util/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

using lumbrix::SdlGamepads;

namespace {

// Fake handles: distinct addresses that are never dereferenced.
struct Pads {
    std::vector<int32_t> connected;
    std::vector<int32_t> opened;
    std::vector<SDL_GameController*> closed;
    // Taken modulo 16 so every handle stays inside storage; a seventeenth open would hand back the
    // first address again.
    int handleCounter = 0;
    char storage[16] = {};

    SdlGamepads Make() {
        // The lambdas capture this, so the Pads object must outlive the SdlGamepads it makes.
        return SdlGamepads([this] { return connected; },
                           [this](int32_t id) {
                               opened.push_back(id);
                               return reinterpret_cast<SDL_GameController*>(&storage[handleCounter++ % 16]);
                           },
                           [this](SDL_GameController* handle) { closed.push_back(handle); },
                           [](int deviceIndex) { return deviceIndex + 100; });
    }
};

SDL_Event DeviceEvent(uint32_t type, int32_t which) {
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}

TEST(GamepadsTest, OpensConnectedOnceAndFollowsPlugging) {
    Pads pads;
    pads.connected = {100, 101};
    SdlGamepads gamepads = pads.Make();
    gamepads.OpenConnected();
    // The second call finds both ids already open and opens nothing more.
    gamepads.OpenConnected();
    EXPECT_EQ(pads.opened, (std::vector<int32_t>{100, 101}));

    // Unplugging closes the handle (removal carries the instance id) ...
    gamepads.HandleEvent(DeviceEvent(SDL_CONTROLLERDEVICEREMOVED, 101));
    ASSERT_EQ(pads.closed.size(), 1u);
    EXPECT_EQ(gamepads.OpenCount(), 1u);
    // ... plugging in again opens a new one (arrival carries the device index).
    gamepads.HandleEvent(DeviceEvent(SDL_CONTROLLERDEVICEADDED, 1));
    EXPECT_EQ(pads.opened, (std::vector<int32_t>{100, 101, 101}));
    EXPECT_EQ(gamepads.OpenCount(), 2u);
    EXPECT_NE(pads.closed[0], nullptr);

    // Closes the two handles still open, on top of the one closed by the unplug: 1 + 2 = 3.
    gamepads.Dispose();
    EXPECT_EQ(pads.closed.size(), 3u);
    gamepads.Dispose();
    EXPECT_EQ(pads.closed.size(), 3u);
    EXPECT_THROW(gamepads.OpenConnected(), tarvel2d::ObjectDisposedException);
    EXPECT_THROW(gamepads.HandleEvent(DeviceEvent(SDL_CONTROLLERDEVICEADDED, 0)),
                 tarvel2d::ObjectDisposedException);
}

TEST(GamepadsTest, APadThatWillNotOpenIsNotRemembered) {
    std::vector<SDL_GameController*> closed;
    // The open function always fails with nullptr, so id 5 is never held.
    SdlGamepads gamepads([] { return std::vector<int32_t>{5}; }, [](int32_t) { return nullptr; },
                         [&](SDL_GameController* h) { closed.push_back(h); });
    gamepads.OpenConnected();
    EXPECT_EQ(gamepads.OpenCount(), 0u);
    // Nothing was remembered for id 5, so its removal has no handle to close.
    gamepads.HandleEvent(DeviceEvent(SDL_CONTROLLERDEVICEREMOVED, 5));
    EXPECT_TRUE(closed.empty());
}

TEST(GamepadsTest, MissingFunctionsAreNamed) {
    auto list = [] { return std::vector<int32_t>{}; };
    auto open = [](int32_t) { return static_cast<SDL_GameController*>(nullptr); };
    auto close = [](SDL_GameController*) {};
    struct Case {
        SdlGamepads::Enumerate e;
        SdlGamepads::Open o;
        SdlGamepads::Close c;
        const char* name;
    };
    // Each case leaves exactly one function empty, and the exception's ParamName must name that
    // one.
    const Case cases[] = {
        {{}, open, close, "enumerate"}, {list, {}, close, "open"}, {list, open, {}, "close"}};
    for (const Case& c : cases) {
        try {
            SdlGamepads gamepads(c.e, c.o, c.c);
            // Reached only when construction did not throw for the empty function.
            ADD_FAILURE() << c.name;
        } catch (const tarvel2d::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), c.name);
        }
    }
}

} // namespace
