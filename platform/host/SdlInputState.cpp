/*
 * Turns SDL events into the state the engine polls: mouse position and buttons, a running wheel
 * total, held keys, held gamepad Back buttons and active touches. Positions go through the
 * letterbox the host supplies on each call, so they follow window resizes without any
 * notification. HandleEvent must see every event, and the getters only read the state it builds.
 */
#include "platform/host/SdlInputState.h"

#include "engine/util/Exceptions.h"
#include "platform/host/KeyMap.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Vector2;

SdlInputState::SdlInputState(LetterboxFunction letterbox, WarpFunction warpMouse)
    : letterbox_(std::move(letterbox)), warpMouse_(std::move(warpMouse)) {
    if (!letterbox_) {
        throw tarvel2d::ArgumentNullException("letterbox");
    }
    if (!warpMouse_) {
        throw tarvel2d::ArgumentNullException("warpMouse");
    }
}

Vector2 SdlInputState::ToGame(float x, float y) const {
    tarvel2d::Letterbox box = letterbox_();
    return box.WindowToLogical(Vector2(x, y));
}

void SdlInputState::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // Mouse events that SDL synthesises from touch are skipped, so a finger counts once, as a
        // touch.
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            position_ = ToGame(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID) {
            position_ = ToGame(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            SetButton(event.button.button, event.button.state == SDL_PRESSED);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            // The total is kept in float at 120 per notch, so fractional scrolls add up: 0.5
            // notches twice give 120.
            float notches = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            wheel_ += notches * 120.0f;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Keys are held by keycode in a set, so a key repeat only inserts the same code again.
        if (event.key.state == SDL_PRESSED) {
            heldKeys_.insert(event.key.keysym.sym);
        } else {
            heldKeys_.erase(event.key.keysym.sym);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        HandleFinger(event.type, event.tfinger);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Back buttons are held per joystick instance id, so the back press lasts while any pad
        // still holds its button.
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
            if (event.cbutton.state == SDL_PRESSED) {
                heldBackButtons_.insert(event.cbutton.which);
            } else {
                heldBackButtons_.erase(event.cbutton.which);
            }
        }
        break;
    case SDL_WINDOWEVENT:
        // Losing focus or minimising drops everything held, since releases made while unfocused
        // may never arrive.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ReleaseAll();
        }
        break;
    default:
        break;
    }
}

void SdlInputState::HandleFinger(uint32_t type, const SDL_TouchFingerEvent& finger) {
    // Touch events that SDL synthesises from the mouse are skipped.
    if (finger.touchId == SDL_MOUSE_TOUCHID) {
        return;
    }
    auto key = std::make_pair(finger.touchId, finger.fingerId);
    if (type == SDL_FINGERUP) {
        touches_.erase(key);
        return;
    }
    tarvel2d::Letterbox box = letterbox_();
    // Finger coordinates are normalised to 0..1, so they are scaled by the letterbox's window size
    // first: x 0.5 in a 1600-wide window becomes 800.
    Vector2 position = ToGame(finger.x * box.WindowSize.X, finger.y * box.WindowSize.Y);
    auto found = touches_.find(key);
    // A known finger keeps its id and takes the new position, and motion for a finger never seen
    // down is ignored. Each new finger takes the next id, counting up from 1.
    if (found != touches_.end()) {
        found->second = tarvel2d::TouchPoint{found->second.Id, position};
    } else if (type == SDL_FINGERDOWN) {
        touches_.emplace(key, tarvel2d::TouchPoint{nextTouchId_++, position});
    }
}

void SdlInputState::SetButton(uint8_t button, bool down) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        left_ = down;
        break;
    case SDL_BUTTON_MIDDLE:
        middle_ = down;
        break;
    case SDL_BUTTON_RIGHT:
        right_ = down;
        break;
    default:
        break;
    }
}

bool SdlInputState::IsBackPressed() const {
    return heldKeys_.count(SDLK_ESCAPE) != 0 || !heldBackButtons_.empty();
}

tarvel2d::MouseSnapshot SdlInputState::GetMouse() const {
    tarvel2d::MouseSnapshot mouse;
    mouse.Position = position_;
    mouse.Left = left_;
    mouse.Middle = middle_;
    mouse.Right = right_;
    // Cut toward zero; a total beyond the integer range saturates instead of overflowing.
    float total = std::trunc(wheel_);
    mouse.ScrollWheel = total >= 2147483647.0f    ? INT32_MAX
                        : total <= -2147483648.0f ? INT32_MIN
                                                  : static_cast<int32_t>(total);
    return mouse;
}

void SdlInputState::SetMousePosition(int32_t x, int32_t y) {
    tarvel2d::Letterbox box = letterbox_();
    // Game coordinates go back through the same letterbox to window coordinates before the warp.
    warpMouse_(box.LogicalToWindow(Vector2(static_cast<float>(x), static_cast<float>(y))));
}

void SdlInputState::GetPressedKeys(std::vector<tarvel2d::Key>& list) const {
    list.clear();
    for (SDL_Keycode code : heldKeys_) {
        // Several keycodes can map to one key, so each key is listed once; unmapped codes are left
        // out.
        if (auto key = KeyMap::Find(code)) {
            if (std::find(list.begin(), list.end(), *key) == list.end()) {
                list.push_back(*key);
            }
        }
    }
}

void SdlInputState::GetTouches(std::vector<tarvel2d::TouchPoint>& list) const {
    list.clear();
    // Touches come out in map order, sorted by touch device and then by finger.
    for (const auto& [key, touch] : touches_) {
        list.push_back(touch);
    }
}

void SdlInputState::ReleaseAll() {
    left_ = false;
    middle_ = false;
    right_ = false;
    heldKeys_.clear();
    heldBackButtons_.clear();
    touches_.clear();
}

bool SdlInputState::IsFullScreenShortcut(const SDL_Event& event) {
    // Key repeats never count, so holding F11 toggles only once.
    if (event.type != SDL_KEYDOWN || event.key.state != SDL_PRESSED || event.key.repeat != 0) {
        return false;
    }
    SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0);
}

} // namespace lumbrix
