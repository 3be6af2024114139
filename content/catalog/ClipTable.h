#pragma once

#include "content/catalog/ClipKind.h"

#include <cstddef>
#include <memory>
#include <span>

namespace tarvel2d {
class Node;
}

// The catalog's fixed table, generated at build time from tools/contentgen/clips.txt
// (ClipTable.cpp and GeneratedClips.h in the build folder).
namespace lumbrix::ClipTable {

struct Row {
    const char* Name;
    const char* Path;
    ClipKind Kind;
    int Class; // index into Classes() for generated rows, else -1
};

struct Group {
    const char* Name;
    std::span<const Row> Rows; // in ordinal order of Name
};

struct Member {
    const char* Instance;
    const char* Type; // "Sprite", "MovieClip" or a class name
    const char* Path;
};

struct Class {
    const char* Name;
    const char* Path;
    std::span<const Member> Members; // in member order
    std::shared_ptr<tarvel2d::Node> (*Make)();
};

// Art the game loads by its path, outside the catalog (menus, loading screen, spawn portal).
struct Asset {
    const char* Path;
    ClipKind Kind; // Sprite or MovieClip
};

// The catalog's groups in lookup order.
std::span<const Group> Groups();
std::span<const Class> Classes();
std::span<const Asset> Assets();
// The stand-alone textures' names below "Graphics/textures".
std::span<const char* const> Textures();

} // namespace lumbrix::ClipTable
