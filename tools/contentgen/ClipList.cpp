/*
 * Reads the line-based list that content generation works from and checks it as a whole. Read
 * drops everything after a '#', splits each line into words and chooses a row kind by the first
 * word, converting sizes, colours, key=value settings and class members through helpers that throw
 * with the file and line on bad input. Group names are remembered in first-seen order as rows name
 * them, and each class row also yields an animation row whose children are its member instances.
 * Only once the whole file is read does Check compare rows with one another: duplicates, aliases
 * and class members must resolve, and nested classes must come earlier. FindClip and FindClass are
 * linear lookups used by Check and by callers.
 */
#include "ClipList.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace lumbrix::contentgen {

namespace {

// Any run of spaces or tabs separates words, so columns may be aligned freely.
std::vector<std::string> SplitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// "12" gives 12; "12px" stops after 2 of 4 characters and is refused; "0" and "-3" are refused by
// value; text stoi cannot read or that overflows an int throws, and is caught and reported the
// same way.
int ToInt(const std::string& text, const std::string& where) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value <= 0)
        throw std::runtime_error(where + ": expected a positive whole number, got " + text);
    return value;
}

// Exactly six hex digits, "ff8800" giving 0xFF8800; a leading '#' could not appear anyway, since
// Read strips it as a comment.
unsigned ToColour(const std::string& text, const std::string& where) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::runtime_error(where + ": expected a colour RRGGBB, got " + text);
    return static_cast<unsigned>(std::stoul(text, nullptr, 16));
}

// Settings keep their order and any repeats; "=x" is refused, while "key=" gives an empty value.
Settings ToSettings(const std::vector<std::string>& words, std::size_t first, const std::string& where) {
    Settings settings;
    for (std::size_t i = first; i < words.size(); ++i) {
        auto equals = words[i].find('=');
        if (equals == std::string::npos || equals == 0)
            throw std::runtime_error(where + ": expected key=value, got " + words[i]);
        settings.emplace_back(words[i].substr(0, equals), words[i].substr(equals + 1));
    }
    return settings;
}

// try_emplace adds default options only for a new group, so it never overwrites options a group
// row has set.
void Remember(ClipList& list, const std::string& group) {
    if (std::find(list.GroupOrder.begin(), list.GroupOrder.end(), group) == list.GroupOrder.end())
        list.GroupOrder.push_back(group);
    list.Groups.try_emplace(group);
}

// "door=Sprite:level/door" gives instance "door", type "Sprite" and path "level/door"; the colon
// is searched for after the '=', and an empty instance, type or path is refused.
ClassMember ToMember(const std::string& word, const std::string& where) {
    auto equals = word.find('=');
    auto colon = word.find(':', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || colon == std::string::npos || equals == 0 || colon == equals + 1 ||
        colon + 1 == word.size())
        throw std::runtime_error(where + ": expected instance=Type:group/name, got " + word);
    return {word.substr(0, equals), word.substr(equals + 1, colon - equals - 1), word.substr(colon + 1)};
}

// Every name the catalog serves must have its art, and a class may only hold what exists before it.
void Check(const ClipList& list, const std::string& path) {
    // The set drops repeats, so a smaller set means a catalog group is listed twice.
    std::set<std::string> catalog(list.CatalogGroups.begin(), list.CatalogGroups.end());
    if (catalog.size() != list.CatalogGroups.size())
        throw std::runtime_error(path + ": a catalog group is listed twice");
    std::set<std::string> seen;
    std::set<std::string> drawn;
    // Every group/name pair must be unique among clips, but only catalogued clips go into seen,
    // where aliases and classes must not collide with them.
    for (const ClipRow& row : list.Clips) {
        if (!drawn.insert(row.Group + "/" + row.Name).second)
            throw std::runtime_error(path + ": " + row.Group + "/" + row.Name + " is listed twice");
        if (row.Catalogued())
            seen.insert(row.Group + "/" + row.Name);
    }
    // An alias must lie in a catalog group, name a clip drawn in that same group, and not reuse a
    // name already served there.
    for (const AliasRow& alias : list.Aliases) {
        if (!catalog.count(alias.Group))
            throw std::runtime_error(path + ": alias " + alias.Name + " is outside the catalog");
        if (!list.FindClip(alias.Group + "/" + alias.Symbol))
            throw std::runtime_error(path + ": alias " + alias.Name + " names no drawn " + alias.Symbol);
        if (!seen.insert(alias.Group + "/" + alias.Name).second)
            throw std::runtime_error(path + ": " + alias.Group + "/" + alias.Name + " is listed twice");
    }
    std::set<std::string> classes;
    for (const ClassRow& row : list.Classes) {
        if (!catalog.count(row.Group))
            throw std::runtime_error(path + ": class " + row.Name + " is outside the catalog");
        // Class paths share seen with clips and aliases, and class names must be unique across all
        // groups, since members name a class by name alone.
        if (!seen.insert(row.Path()).second || !classes.insert(row.Name).second)
            throw std::runtime_error(path + ": class " + row.Name + " is listed twice");
        for (const ClassMember& member : row.Members) {
            bool known = false;
            // A Sprite member must name a one-image clip and a MovieClip member a clip row,
            // matching IsClip.
            if (member.Type == "Sprite" || member.Type == "MovieClip") {
                const ClipRow* clip = list.FindClip(member.Path);
                known = clip && clip->IsClip == (member.Type == "MovieClip");
            } else {
                const ClassRow* nested = list.FindClass(member.Type);
                // classes only holds classes already checked, so a nested class must appear
                // earlier in the file, which also rules out a class holding itself or a cycle; its
                // path must match too.
                known =
                    nested && nested != &row && classes.count(member.Type) && nested->Path() == member.Path;
            }
            if (!known)
                throw std::runtime_error(path + ": class " + row.Name + " member " + member.Instance + " (" +
                                         member.Type + ":" + member.Path + ") is not listed before it");
        }
    }
}

} // namespace

// The first pair with the key wins; the fallback is returned when none matches.
std::string ClipRow::Setting(const std::string& key, const std::string& fallback) const {
    for (const auto& [k, v] : Look)
        if (k == key)
            return v;
    return fallback;
}

// Matches "group/name" over Clips only, first match; textures are kept apart and never found here.
const ClipRow* ClipList::FindClip(const std::string& path) const {
    for (const ClipRow& row : Clips)
        if (row.Group + "/" + row.Name == path)
            return &row;
    return nullptr;
}

// Matches by name alone, ignoring the group; the first match wins.
const ClassRow* ClipList::FindClass(const std::string& name) const {
    for (const ClassRow& row : Classes)
        if (row.Name == name)
            return &row;
    return nullptr;
}

ClipList ClipList::Read(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    ClipList list;
    int lineNumber = 0;
    // Every line is counted, blank and comment ones included, so messages point at the file's real
    // line.
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // A '#' anywhere starts a comment, so no word can contain one.
        auto words = SplitWords(line.substr(0, line.find('#')));
        if (words.empty())
            continue;
        std::string where = path + ":" + std::to_string(lineNumber);
        const std::string& kind = words[0];
        // A later catalog line replaces the earlier group list rather than adding to it.
        if (kind == "catalog" && words.size() >= 2) {
            list.CatalogGroups.assign(words.begin() + 1, words.end());
        } else if (kind == "group" && words.size() >= 2) {
            Remember(list, words[1]);
            // Options accumulate on the group's entry, so several group lines may name the same
            // group.
            GroupOptions& options = list.Groups[words[1]];
            for (std::size_t i = 2; i < words.size(); ++i) {
                if (words[i] == "array")
                    options.ArrayForm = true;
                else if (words[i] == "x2")
                    options.Scales.push_back(0.5f);
                else
                    throw std::runtime_error(where + ": unknown group option " + words[i]);
            }
        } else if ((kind == "sprite" || kind == "clip") && words.size() >= 8) {
            ClipRow row;
            row.Group = words[1];
            row.Name = words[2];
            row.IsClip = kind == "clip";
            row.Width = ToInt(words[3], where);
            row.Height = ToInt(words[4], where);
            row.Frames = ToInt(words[5], where);
            row.Fill = ToColour(words[6], where);
            row.Shape = words[7];
            row.Look = ToSettings(words, 8, where);
            // Only clips may have more than one frame; a sprite must give exactly 1.
            if (!row.IsClip && row.Frames != 1)
                throw std::runtime_error(where + ": a sprite has one frame");
            Remember(list, row.Group);
            list.Clips.push_back(row);
        } else if (kind == "texture" && words.size() >= 6) {
            // Textures always fall in the "textures" group, have no frame count and are not
            // remembered in the group order.
            ClipRow row;
            row.Group = "textures";
            row.Name = words[1];
            row.Width = ToInt(words[2], where);
            row.Height = ToInt(words[3], where);
            row.Fill = ToColour(words[4], where);
            row.Shape = words[5];
            row.Look = ToSettings(words, 6, where);
            list.Textures.push_back(row);
        } else if (kind == "alias" && words.size() == 4) {
            list.Aliases.push_back({words[1], words[2], words[3]});
        } else if (kind == "class" && words.size() >= 5) {
            ClassRow row{words[1], words[2], {}};
            // Each class also becomes an animation of the same group and name, its frame count
            // taken from the fourth word and its children the member instances in order.
            AnimationRow animation{words[1], words[2], ToInt(words[3], where), {}};
            for (std::size_t i = 4; i < words.size(); ++i) {
                row.Members.push_back(ToMember(words[i], where));
                animation.Children.push_back(row.Members.back().Instance);
            }
            Remember(list, row.Group);
            list.Classes.push_back(row);
            list.Animations.push_back(animation);
        } else if (kind == "view" && words.size() >= 4) {
            Remember(list, words[1]);
            // A view needs at least one setting after its group and name.
            list.Views.push_back({words[1], words[2], ToSettings(words, 3, where)});
        } else if (kind == "animation" && words.size() >= 5) {
            AnimationRow row{words[1], words[2], ToInt(words[3], where), {}};
            row.Children.assign(words.begin() + 4, words.end());
            Remember(list, row.Group);
            list.Animations.push_back(row);
        } else {
            // Unknown kinds and known kinds with too few words both end here, quoting the whole
            // line.
            throw std::runtime_error(where + ": cannot read the row \"" + line + "\"");
        }
    }
    // Check runs on the finished list, so an alias or a Sprite or MovieClip member may name a clip
    // that appears later in the file; only nested classes must come earlier.
    Check(list, path);
    return list;
}

} // namespace lumbrix::contentgen
