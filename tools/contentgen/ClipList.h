#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::contentgen {

// One drawn item of a group's atlas: a sprite (one frame) or a movie clip (several frames).
struct ClipRow {
    std::string Group;
    std::string Name;
    bool IsClip = false;
    int Width = 1;
    int Height = 1;
    int Frames = 1;
    unsigned Fill = 0xFFFFFF;
    std::string Shape = "rect";
};

struct ViewRow {
    std::string Group;
    std::string Item;
    std::vector<std::pair<std::string, std::string>> Settings;
};

struct AnimationRow {
    std::string Group;
    std::string Name;
    int Frames = 1;
    std::vector<std::string> Children;
};

struct GroupOptions {
    std::vector<float> Scales{1.0f};
    bool ArrayForm = false;
};

// The whole list, read from the data file (see clips.txt for the row syntax).
struct ClipList {
    std::vector<ClipRow> Clips;
    std::vector<ViewRow> Views;
    std::vector<AnimationRow> Animations;
    std::map<std::string, GroupOptions> Groups;

    // Groups in order of first mention.
    std::vector<std::string> GroupOrder;

    static ClipList Read(const std::string& path);
};

} // namespace lumbrix::contentgen
