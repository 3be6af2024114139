/*
 * Reads an input script into a list of events, then on each host frame turns the events due at
 * that frame into SDL events on SDL's queue, so they travel the same path as real input. Parse
 * checks every line and throws an ArgumentException naming the source and the line. Load reads a
 * file of at most MaxBytes before parsing it. Taps and keys put their release into releases_,
 * which Push drains one frame later. Level lines are timed in the level's own frames and pushed by
 * PushLevel at most once per level build and frame. Shot and tree lines push nothing: the host
 * asks ShotsAt and TreesAt for file names after drawing, and PNGs are written by stb_image_write
 * using DeflateShot.
 */
#include "platform/host/InputScript.h"

#include "engine/util/Exceptions.h"
#include "engine/util/Invariant.h"
#include "game/headless/SolutionFrames.h"
#include "game/headless/SolutionTouch.h"

#include <zlib.h>

#include <cstdlib>

namespace {

// A shot is read back by a test or a tool, not kept small: zlib's fastest level, outside the
// sanitizers' reach, costs a fraction of the writer's own deflate under them. Null on failure, as
// the writer expects; the writer frees the result.
unsigned char* DeflateShot(unsigned char* data, int length, int* written, int /*quality*/) {
    // compressBound gives the worst-case output for length bytes, so compress2 cannot run out of
    // room; size is then updated in place to the bytes actually written.
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out == nullptr)
        return nullptr;
    // compress2 writes a zlib stream (header and checksum), the form a PNG holds; on any error the
    // buffer is freed and null returned.
    if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *written = static_cast<int>(size);
    return out;
}

} // namespace

// Defined before the implementation include so stb's PNG writer calls DeflateShot in place of its
// own deflate; STB_IMAGE_WRITE_STATIC keeps the stb functions local to this file.
#define STBIW_ZLIB_COMPRESS DeflateShot
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumbrix {

namespace {

// Script fingers come from a touch device of their own, never SDL's mouse ids.
constexpr SDL_TouchID ScriptTouchDevice = 0x5C417;

// std::getline gives no empty field after a trailing separator, so one is added back: "1:key:"
// gives {"1","key",""}, three parts, and "a," gives {"a",""}; an empty line gives no parts.
std::vector<std::string> SplitScriptLine(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(line);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    if (!line.empty() && line.back() == separator)
        parts.emplace_back();
    return parts;
}

// Strips spaces, tabs and carriage returns at both ends, so CRLF files parse: "  5:key:back\r"
// becomes "5:key:back"; an all-blank line becomes empty.
std::string TrimScriptText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// True only for at least one character before the extension, no slash or backslash, and no leading
// dot: "a.png" passes, while ".png", "a/b.png" and ".x.png" are refused, so a file stays beside
// the program.
bool PlainFileName(const std::string& name, const std::string& extension) {
    if (name.size() <= extension.size() ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    return name.front() != '.';
}

} // namespace

// number counts every line, blank and comment lines too, so messages point at the right line of
// the file.
InputScript InputScript::Parse(const std::string& text, const std::string& source) {
    InputScript script;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    bool levelLines = false;
    while (std::getline(lines, raw)) {
        ++number;
        const std::string line = TrimScriptText(raw);
        if (line.empty() || line.front() == '#')
            continue;
        // Matched after trimming; from here on levelLines stays true for the rest of the text,
        // with no way back to window lines.
        if (line == "coords level") {
            levelLines = true;
            continue;
        }
        // Builds the exception rather than throwing it, so each check reads "throw fail(...)"; the
        // message quotes the trimmed line.
        auto fail = [&](const std::string& why) {
            return tarvel2d::ArgumentException("--input-script " + source + ", line " +
                                               std::to_string(number) + ": " + why + " ('" + line + "').");
        };
        // The optional fourth field of a touch: its finger.
        auto readFinger = [&](const std::vector<std::string>& fields, Event& event) {
            // A touch takes at most four fields; without a fourth, Finger stays 0.
            if (fields.size() > 4)
                throw fail("too many fields");
            if (fields.size() == 4 &&
                (!tarvel2d::Invariant::TryParseInt(fields[3], event.Finger) || event.Finger < 0))
                throw fail("the finger must be a whole number of 0 or more");
        };
        // Every line, level lines included, needs at least FRAME, WHAT and VALUE.
        const std::vector<std::string> parts = SplitScriptLine(line, ':');
        if (parts.size() < 3)
            throw fail("expected FRAME:WHAT:VALUE");
        Event event;
        // TryParseInt writes straight into event.Frame; negative frames are refused.
        if (!tarvel2d::Invariant::TryParseInt(parts[0], event.Frame) || event.Frame < 0)
            throw fail("the frame must be a whole number of 0 or more");
        const std::string& what = parts[1];
        const std::string& value = parts[2];
        // Level lines are parsed whole by SolutionTouch::Parse; only the keywords of window lines
        // and the frame are checked here.
        if (levelLines) {
            if (what == "key" || what == "focus" || what == "shot" || what == "tree")
                throw fail("after coords level only touches follow");
            // Level frames count updates from 1, so 0 is refused here though the check above
            // allowed it.
            if (event.Frame < 1)
                throw fail("level frames start at 1");
            // The lines of a level's .touches file, as levelrun reads them, and taps.
            const std::optional<SolutionTouch> touch = SolutionTouch::Parse(line, true);
            if (!touch)
                throw fail(std::string("a level touch is ") + SolutionTouch::Forms + ", or tap as its phase");
            event.Type = Event::Kind::Finger;
            event.Level = true;
            // Every field is taken from the SolutionTouch result, not from the split parts, so its
            // parser decides objects, phases and fingers.
            event.Frame = touch->Frame;
            event.Object = touch->Object;
            event.X = touch->Point.X;
            event.Y = touch->Point.Y;
            event.Phase = touch->Phase;
            event.Finger = touch->Finger;
            script.events_.push_back(event);
            continue;
        }
        if (what == "key") {
            // A key line must have exactly three fields, so "5:key:back:1" is refused as well as
            // an unknown key.
            static const std::map<std::string, SDL_Keycode> keys{{"back", SDLK_ESCAPE},
                                                                 {"left", SDLK_LEFT},
                                                                 {"right", SDLK_RIGHT},
                                                                 {"enter", SDLK_RETURN},
                                                                 {"f5", SDLK_F5}};
            const auto found = keys.find(value);
            if (found == keys.end() || parts.size() != 3)
                throw fail("keys are back, left, right, enter or f5");
            event.Type = Event::Kind::Key;
            event.KeyCode = found->second;
        } else if (what == "focus") {
            if ((value != "lost" && value != "gained") || parts.size() != 3)
                throw fail("focus is lost or gained");
            event.Type = Event::Kind::Focus;
            event.Gained = value == "gained";
        } else if (what == "shot") {
            if (!PlainFileName(value, ".png") || parts.size() != 3)
                throw fail("a shot is a plain file name ending in .png");
            event.Type = Event::Kind::Shot;
            event.File = value;
        } else if (what == "tree") {
            if (!PlainFileName(value, ".json") || parts.size() != 3)
                throw fail("a tree is a plain file name ending in .json");
            event.Type = Event::Kind::Tree;
            event.File = value;
        } else {
            // Any other second field is a touch and must be exactly two numbers:
            // "12:100.5,40:tap:1" gives X 100.5, Y 40, phase tap, finger 1.
            const std::vector<std::string> xy = SplitScriptLine(what, ',');
            double x = 0.0;
            double y = 0.0;
            if (xy.size() != 2 || !tarvel2d::Invariant::TryParseDouble(xy[0], x) ||
                !tarvel2d::Invariant::TryParseDouble(xy[1], y))
                throw fail("a touch is FRAME:X,Y:PHASE[:FINGER] in window pixels");
            if (value != "begin" && value != "move" && value != "end" && value != "tap")
                throw fail("a touch phase is begin, move, end or tap");
            event.Type = Event::Kind::Finger;
            // Kept in window pixels; PushFinger divides by the window size only when pushing.
            event.X = static_cast<float>(x);
            event.Y = static_cast<float>(y);
            event.Phase = value;
            readFinger(parts, event);
        }
        script.events_.push_back(event);
    }
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    // A folder opens like a file and reads as nothing: it would pass for an empty script.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw tarvel2d::ArgumentException("--input-script " + path + " is a folder, not a script.");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw tarvel2d::ArgumentException("--input-script " + path + " cannot be read.");
    // A script is a few lines; a path to something endless (a device, a pipe) must not hang the start.
    std::string text(MaxBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount is what was actually read; a short file shrinks text to its own size.
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > MaxBytes)
        throw tarvel2d::ArgumentException("--input-script " + path + " is larger than 1 MiB.");
    return Parse(text, path);
}

// SDL touch points are fractions of the window, so pixels are divided by its size: X 400 in an
// 800-wide window becomes 0.5. A width or height of 0 or less gives 0 instead of a division by
// zero.
void InputScript::PushFinger(uint32_t type, const Event& event, int width, int height) {
    SDL_Event sdl{};
    sdl.type = type;
    sdl.tfinger.timestamp = SDL_GetTicks();
    sdl.tfinger.touchId = ScriptTouchDevice;
    sdl.tfinger.fingerId = event.Finger;
    sdl.tfinger.x = width > 0 ? event.X / static_cast<float>(width) : 0.0f;
    sdl.tfinger.y = height > 0 ? event.Y / static_cast<float>(height) : 0.0f;
    sdl.tfinger.pressure = 1.0f;
    SDL_PushEvent(&sdl);
}

// A tap goes down now and up in the next frame.
void InputScript::PushFingerPhase(const Event& event, int frame, int width, int height) {
    // Window phases are checked at parse; anything other than begin, move or tap goes up as
    // FINGERUP. A tap stores the event with its possibly mapped point, so its release lands where
    // it went down.
    if (event.Phase == "begin" || event.Phase == "tap")
        PushFinger(SDL_FINGERDOWN, event, width, height);
    else if (event.Phase == "move")
        PushFinger(SDL_FINGERMOTION, event, width, height);
    else
        PushFinger(SDL_FINGERUP, event, width, height);
    if (event.Phase == "tap")
        releases_.emplace(frame + 1, event);
}

// The scancode is derived from the key code, and state follows the event type, so a KEYUP reads as
// released.
void InputScript::PushKey(uint32_t type, SDL_Keycode key, uint32_t windowId) {
    SDL_Event sdl{};
    sdl.type = type;
    sdl.key.timestamp = SDL_GetTicks();
    sdl.key.windowID = windowId;
    sdl.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    sdl.key.keysym.sym = key;
    sdl.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&sdl);
}

// Scans every event on each call; it is true as soon as any line came after "coords level".
bool InputScript::HasLevelLines() const {
    for (const Event& event : events_) {
        if (event.Level)
            return true;
    }
    return false;
}

void InputScript::PushLevel(const LevelView& level, int frame, int width, int height) {
    // Frames counts the updates since the level took touches, so Frames 0 means the next update is
    // level frame 1, the first a level line may name.
    const int next = level.Frames + 1;
    // Called on every host frame: the same build at a level frame already pushed returns at once.
    // A new Build lets lines from frame 1 play again.
    if (level.Build == pushedLevel_ && next <= pushedLevelFrame_)
        return;
    pushedLevel_ = level.Build;
    pushedLevelFrame_ = next;
    // levelFrames_ runs parallel to events_ and is rebuilt only on first use or when the frame
    // time changes; window events get 0, which never equals next, since next is at least 1.
    if (levelFrames_.empty() || levelFrameTime_ != level.FrameTime) {
        std::vector<SolutionFrames::Step> steps;
        for (const Event& event : events_) {
            if (event.Level)
                steps.push_back({event.Frame, event.Finger});
        }
        // The loop below takes one mapped frame per level event, in the same order as the steps
        // were collected.
        const std::vector<int32_t> mapped = SolutionFrames::Map(steps, level.FrameTime);
        levelFrames_.assign(events_.size(), 0);
        for (std::size_t i = 0, k = 0; i < events_.size(); ++i) {
            if (events_[i].Level)
                levelFrames_[i] = mapped[k++];
        }
        levelFrameTime_ = level.FrameTime;
    }
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // pushedLevelFrame_ has already advanced, so a line that cannot be placed now is not tried
        // again at this level frame.
        if (!events_[i].Level || levelFrames_[i] != next || !level.ToWindow)
            continue;
        // None when the named object is not in the level: the line is skipped for this build.
        const std::optional<tarvel2d::Vector2> at = level.ToWindow(events_[i]);
        if (!at)
            continue;
        // A copy gets the window point, so the stored level-pixel point stays for a later build.
        Event event = events_[i];
        event.X = at->X;
        event.Y = at->Y;
        PushFingerPhase(event, frame, width, height);
    }
}

void InputScript::Push(int frame, uint32_t windowId, int windowWidth, int windowHeight,
                       const LevelView* level) {
    // Releases due now go first, so a tap from the frame before lifts before anything at this
    // frame goes down.
    const auto due = releases_.equal_range(frame);
    for (auto it = due.first; it != due.second; ++it) {
        if (it->second.Type == Event::Kind::Key)
            PushKey(SDL_KEYUP, it->second.KeyCode, windowId);
        else
            PushFinger(SDL_FINGERUP, it->second, windowWidth, windowHeight);
    }
    releases_.erase(due.first, due.second);
    // Level lines go before this frame's window lines.
    if (level != nullptr)
        PushLevel(*level, frame, windowWidth, windowHeight);
    for (const Event& event : events_) {
        // Level lines are timed by PushLevel in level frames, not by frame.
        if (event.Level || event.Frame != frame)
            continue;
        switch (event.Type) {
        case Event::Kind::Finger:
            PushFingerPhase(event, frame, windowWidth, windowHeight);
            break;
        case Event::Kind::Key:
            PushKey(SDL_KEYDOWN, event.KeyCode, windowId);
            // Released at the next frame through the drain at the top of Push.
            releases_.emplace(frame + 1, event);
            break;
        case Event::Kind::Focus: {
            SDL_Event sdl{};
            sdl.type = SDL_WINDOWEVENT;
            sdl.window.timestamp = SDL_GetTicks();
            sdl.window.windowID = windowId;
            sdl.window.event = event.Gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&sdl);
            break;
        }
        // Nothing to push: the host writes these files after drawing the frame.
        case Event::Kind::Shot:
        case Event::Kind::Tree:
            break;
        }
    }
}

bool InputScript::WriteShot(const std::string& name, int width, int height, const uint8_t* rgba) {
    return WritePng(name, width, height, 4, rgba);
}

bool InputScript::WritePng(const std::string& name, int width, int height, int channels, const uint8_t* pixels) {
    // One filter for every row: trying each of them for each row costs more than the deflate.
    stbi_write_force_png_filter = 1;
    // The stride is width * channels, so rows must be packed with no padding; stbi_write_png
    // returns nonzero on success.
    return stbi_write_png(name.c_str(), width, height, channels, pixels, width * channels) != 0;
}

// In script order, duplicates kept.
std::vector<std::string> InputScript::FilesAt(Event::Kind kind, int frame) const {
    std::vector<std::string> files;
    for (const Event& event : events_) {
        if (event.Type == kind && event.Frame == frame)
            files.push_back(event.File);
    }
    return files;
}

std::vector<std::string> InputScript::ShotsAt(int frame) const {
    return FilesAt(Event::Kind::Shot, frame);
}

std::vector<std::string> InputScript::TreesAt(int frame) const {
    return FilesAt(Event::Kind::Tree, frame);
}

} // namespace lumbrix
