#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumbrix {

// Scripted input for a program run (--input-script): one event a line, pushed as SDL events before
// the pump of its frame, so the real input path runs.
//   F:X,Y:begin|move|end|tap[:finger]   a finger in window pixels (origin top left, y down); a tap
//                                       lifts the finger one frame later
//   F:key:back|left|right|enter|f5      pressed at F, released one frame later
//   F:focus:lost|gained                 the window loses or gains the input focus
//   F:shot:NAME.png                     the frame F drawn is written beside the program
// Blank lines and lines starting with '#' are skipped. Bad lines are ArgumentExceptions naming the
// file and the line.
class InputScript {
public:
    struct Event {
        enum class Kind { Finger, Key, Focus, Shot };
        Kind Type = Kind::Finger;
        int Frame = 0;
        // Finger.
        float X = 0.0f;
        float Y = 0.0f;
        std::string Phase;
        int Finger = 0;
        // Key: the SDL key; Focus: gained; Shot: the file name.
        SDL_Keycode KeyCode = 0;
        bool Gained = false;
        std::string File;
    };

    static constexpr std::size_t MaxBytes = 1u << 20;

    static InputScript Parse(const std::string& text, const std::string& source);
    static InputScript Load(const std::string& path);

    // Pushes the frame's events (and the releases due from the frame before) into SDL's queue.
    void Push(int frame, uint32_t windowId, int windowWidth, int windowHeight);
    // The shots to write after frame is drawn.
    std::vector<std::string> ShotsAt(int frame) const;
    const std::vector<Event>& Events() const { return events_; }
    // Straight RGBA, top row first, as a PNG file; false when it cannot be written.
    static bool WriteShot(const std::string& name, int width, int height, const uint8_t* rgba);

private:
    void PushFinger(uint32_t type, const Event& event, int width, int height);
    static void PushKey(uint32_t type, SDL_Keycode key, uint32_t windowId);

    std::vector<Event> events_;
    // Taps and keys let go of one frame after their press.
    std::multimap<int, Event> releases_;
};

} // namespace lumbrix
