#pragma once

#include "engine/Letterbox.h"
#include "engine/input/IInputSource.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <set>
#include <utility>

namespace lumbrix {

// The engine's input source over SDL events: mouse through the letterbox, keys, touches and
// the back press (Escape or any gamepad's Back button).
class SdlInputState : public tarvel2d::IInputSource {
public:
    using LetterboxFunction = std::function<tarvel2d::Letterbox()>;
    using WarpFunction = std::function<void(tarvel2d::Vector2)>;

    SdlInputState(LetterboxFunction letterbox, WarpFunction warpMouse);

    void HandleEvent(const SDL_Event& event);

    bool IsBackPressed() const override;
    tarvel2d::MouseSnapshot GetMouse() const override;
    void SetMousePosition(int32_t x, int32_t y) override;
    void GetPressedKeys(std::vector<tarvel2d::Key>& list) const override;
    void GetTouches(std::vector<tarvel2d::TouchPoint>& list) const override;

    // Lets go of every button, key, Back button and touch; position and wheel stay.
    void ReleaseAll();

    // F11, or Return with either Alt key, pressed now (not a key repeat).
    static bool IsFullScreenShortcut(const SDL_Event& event);

private:
    void HandleFinger(uint32_t type, const SDL_TouchFingerEvent& finger);
    void SetButton(uint8_t button, bool down);
    tarvel2d::Vector2 ToGame(float x, float y) const;

    LetterboxFunction letterbox_;
    WarpFunction warpMouse_;
    std::set<SDL_Keycode> heldKeys_;
    std::set<SDL_JoystickID> heldBackButtons_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, tarvel2d::TouchPoint> touches_;
    float wheel_ = 0.0f;
    int32_t nextTouchId_ = 1;
    bool left_ = false;
    bool middle_ = false;
    bool right_ = false;
    tarvel2d::Vector2 position_;
};

} // namespace lumbrix
