#pragma once

#include "engine/util/Vector2.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

// Scripted input for a program run (--input-script): one event a line, pushed as SDL events before
// the pump of its frame, so the real input path runs. A scripted run seeds the random numbers with 0.
//   F:X,Y:begin|move|end|tap[:finger]   a finger in window pixels (origin top left, y down); a tap
//                                       lifts the finger one frame later
//   F:key:back|left|right|enter|f5      pressed at F, released one frame later
//   F:focus:lost|gained                 the window loses or gains the input focus
//   F:shot:NAME.png                     the frame F drawn is written beside the program
//   F:tree:NAME.json                    the node tree of frame F as drawn, beside the program
//                                       (see NodeTreeDump)
// After a line "coords level" the lines are a level's solution (a level's .touches file, read as
// levelrun reads it, SolutionTouch), with tap as a further phase:
//   F:X,Y:begin|move|end|tap[:finger]   a finger at level pixels (y up), mapped through the
//   F:@id:begin|move|end|tap[:finger]   level's camera; @id is the body of the item with that id,
//                                       @id.tail the end of the tail of the balloon id (a line
//                                       whose body is not in the level when due is skipped with
//                                       a warning)
// where F counts frames of 1/60 s of the running level from its first update in which it takes
// touches (after an intro that holds them back; at another frame time the frame in which that time
// falls); a level built anew plays them again.
// Blank lines and lines starting with '#' are skipped. Bad lines are ArgumentExceptions naming the
// file and the line.
class InputScript {
public:
    struct Event {
        enum class Kind { Finger, Key, Focus, Shot, Tree };
        Kind Type = Kind::Finger;
        int Frame = 0;
        // Finger.
        float X = 0.0f;
        float Y = 0.0f;
        std::string Phase;
        int Finger = 0;
        // A level line: X,Y in level pixels or Object's body, Frame in the level's frames.
        bool Level = false;
        std::string Object;
        // Key: the SDL key; Focus: gained; Shot and Tree: the file name.
        SDL_Keycode KeyCode = 0;
        bool Gained = false;
        std::string File;
    };

    static constexpr std::size_t MaxBytes = 1u << 20;

    // What level lines need of the running level.
    struct LevelView {
        // Changes when the level is built anew.
        int Build = 0;
        // Frames the level has run since it took touches; the next update is Frames + 1.
        int Frames = 0;
        float FrameTime = 1.0f / 60.0f;
        // The window point of a level line (its point, or its object's body), none when the object
        // is not in the level.
        std::function<std::optional<tarvel2d::Vector2>(const Event&)> ToWindow;
    };

    static InputScript Parse(const std::string& text, const std::string& source);
    static InputScript Load(const std::string& path);

    // Pushes the frame's events (and the releases due from the frame before) into SDL's queue.
    // Level lines are pushed while a level runs (level given), each once per level build.
    void Push(int frame, uint32_t windowId, int windowWidth, int windowHeight,
              const LevelView* level = nullptr);
    bool HasLevelLines() const;
    // The shots to write after frame is drawn.
    std::vector<std::string> ShotsAt(int frame) const;
    // The node trees to write after frame is drawn.
    std::vector<std::string> TreesAt(int frame) const;
    const std::vector<Event>& Events() const { return events_; }
    // Straight RGBA, top row first, as a PNG file; false when it cannot be written.
    static bool WriteShot(const std::string& name, int width, int height, const uint8_t* rgba);
    // Pixels of channels bytes (3 RGB, 4 RGBA), top row first, as a PNG file made fast rather than
    // small; false when it cannot be written.
    static bool WritePng(const std::string& name, int width, int height, int channels, const uint8_t* pixels);

private:
    std::vector<std::string> FilesAt(Event::Kind kind, int frame) const;
    void PushFinger(uint32_t type, const Event& event, int width, int height);
    void PushFingerPhase(const Event& event, int frame, int width, int height);
    void PushLevel(const LevelView& level, int frame, int width, int height);
    static void PushKey(uint32_t type, SDL_Keycode key, uint32_t windowId);

    std::vector<Event> events_;
    // Taps and keys let go of one frame after their press.
    std::multimap<int, Event> releases_;
    // The level lines' frames at the level's frame time, and the level step last pushed.
    std::vector<int> levelFrames_;
    float levelFrameTime_ = 0.0f;
    int pushedLevel_ = -1;
    int pushedLevelFrame_ = 0;
};

} // namespace lumbrix
