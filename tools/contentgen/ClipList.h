#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumbrix::contentgen {

using Settings = std::vector<std::pair<std::string, std::string>>;

// One drawn item of a group's atlas: a sprite (one frame) or a movie clip (several frames), or a
// stand-alone texture. The look names the drawing (ShapePainter); its settings tune it.
struct ClipRow {
    std::string Group;
    std::string Name;
    bool IsClip = false;
    int Width = 1;
    int Height = 1;
    int Frames = 1;
    unsigned Fill = 0xFFFFFF;
    std::string Shape = "rect";
    Settings Look;

    // The look's setting, or the fallback.
    std::string Setting(const std::string& key, const std::string& fallback = {}) const;
    // A row with catalog=no is art loaded by its path only, even in a catalog group, so it may share
    // its name with a class there.
    bool Catalogued() const { return Setting("catalog") != "no"; }
};

struct ViewRow {
    std::string Group;
    std::string Item;
    Settings Values;
};

struct AnimationRow {
    std::string Group;
    std::string Name;
    int Frames = 1;
    std::vector<std::string> Children;
};

// A member of a generated clip class: its instance name, its type ("Sprite", "MovieClip" or the name
// of another class) and the resource path it shows.
struct ClassMember {
    std::string Instance;
    std::string Type;
    std::string Path;
};

// A generated clip class; its keyframe animation is also listed in Animations.
struct ClassRow {
    std::string Group;
    std::string Name;
    std::vector<ClassMember> Members;

    std::string Path() const { return Group + "/" + Name; }
};

// A catalog row named Name that makes the sprite or clip Group/Symbol.
struct AliasRow {
    std::string Group;
    std::string Name;
    std::string Symbol;
};

struct GroupOptions {
    std::vector<float> Scales{1.0f};
    bool ArrayForm = false;
};

// The whole list, read from the data file (see clips.txt for the row syntax).
struct ClipList {
    std::vector<ClipRow> Clips;
    std::vector<ClipRow> Textures;
    std::vector<ViewRow> Views;
    std::vector<AnimationRow> Animations;
    std::vector<ClassRow> Classes;
    std::vector<AliasRow> Aliases;
    std::map<std::string, GroupOptions> Groups;

    // Groups in order of first mention.
    std::vector<std::string> GroupOrder;
    // The clip catalog's groups, in lookup order.
    std::vector<std::string> CatalogGroups;

    static ClipList Read(const std::string& path);

    const ClipRow* FindClip(const std::string& path) const;
    const ClassRow* FindClass(const std::string& name) const;
};

} // namespace lumbrix::contentgen
