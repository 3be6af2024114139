#pragma once

#include "content/catalog/ClipEntry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

// Turns a bare symbol name ("McEyeBall") into a new display node: a sprite, a movie clip or a
// generated clip class, from the first group in lookup order that holds the name. Names compare
// exactly. Main thread only.
class ClipCatalog {
public:
    // A new node, never null. A styled name ("...Black", "...White", "..._5", "..._6", "..._7")
    // the catalog lacks makes the plain name's node. An unknown name gives an empty node and, once
    // per name and process, the trace "Cannot find <name>" (not for the silent names).
    static std::shared_ptr<tarvel2d::Node> Create(const std::string& name);
    // The first group's entry for the name, or none; neither caches nor traces.
    static std::optional<ClipEntry> Find(const std::string& name);
    // The named group's entry, or none when the group is not one of the catalog's.
    static std::optional<ClipEntry> FindIn(const std::string& group, const std::string& name);

    static std::optional<ClipEntry> Level1(const std::string& name);
    static std::optional<ClipEntry> Spikes(const std::string& name);
    static std::optional<ClipEntry> FakeHero(const std::string& name);
    static std::optional<ClipEntry> Chapter1(const std::string& name);
    static std::optional<ClipEntry> Chapter2(const std::string& name);
    static std::optional<ClipEntry> Chapter3(const std::string& name);
    static std::optional<ClipEntry> Chapter4(const std::string& name);
    static std::optional<ClipEntry> Chapter5(const std::string& name);
    static std::optional<ClipEntry> Chapter5Backgrounds(const std::string& name);
    static std::optional<ClipEntry> Chapter4Backgrounds(const std::string& name);
    static std::optional<ClipEntry> Chapter3More(const std::string& name);
    static std::optional<ClipEntry> Chapter6(const std::string& name);
    static std::optional<ClipEntry> NewFriend(const std::string& name);
    static std::optional<ClipEntry> Common(const std::string& name);
    static std::optional<ClipEntry> Common2(const std::string& name);
    static std::optional<ClipEntry> Lights(const std::string& name);
    static std::optional<ClipEntry> Planets(const std::string& name);
    static std::optional<ClipEntry> FinalLevel(const std::string& name);
    static std::optional<ClipEntry> MenuBackgrounds(const std::string& name);

    // The group names in lookup order.
    static const std::vector<std::string>& GroupOrder();
    // Names that are never traced when unknown.
    static const std::vector<std::string>& SilentNames();
    // How many distinct names Create has been asked for.
    static std::size_t CachedNames();
};

} // namespace lumbrix
