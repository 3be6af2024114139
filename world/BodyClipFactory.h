#pragma once

#include "world/builder/KindCount.h"
#include "world/builder/PhysicsItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel2d {
class Node;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class BodyClip;
class Hashtable;
class LevelBuilderBase;
class LumbrixLevelBuilder;

// Makes a level item's game object from the class name its config gives ("clipType"). A registry
// of name -> maker: each name starts with the object class (or its stand-in), and the work that
// builds a class registers its maker under the same name. Main thread only.
class BodyClipFactory {
public:
    // Converts the arguments to what the class takes and makes the object (BodyClip::Make). A
    // conversion that does not fit is an InvalidCastException.
    using Maker = std::function<std::shared_ptr<BodyClip>(LevelBuilderBase& builder, const PhysicsItem& item,
                                                          std::shared_ptr<tarvel2d::Node> view,
                                                          std::shared_ptr<Hashtable> config)>;

    // No clip type: a plain game object on the item's body. A name compares exactly (letter case
    // counts); an unknown name gives none.
    static std::shared_ptr<BodyClip> Create(const std::optional<std::string>& clipType,
                                            LevelBuilderBase& builder, const PhysicsItem& item,
                                            std::shared_ptr<tarvel2d::Node> view,
                                            std::shared_ptr<Hashtable> config);

    // Makes the name's objects with the maker from now on (an empty maker forgets the name);
    // returns the maker it replaces, if any.
    static Maker Register(const std::string& name, Maker maker);
    static bool Knows(const std::string& name);

    using KindCount = lumbrix::KindCount;
    // The name's count from now on (a default count forgets it).
    static void RegisterCount(const std::string& name, KindCount count);
    // None for a name without a count.
    static const KindCount* CountOf(const std::string& name);
    // The names known, sorted.
    static std::vector<std::string> Names();

    // A kind of object as the game registers it: how it is made and what the tools and tests know
    // of it, so that a new kind is one record and no table elsewhere.
    struct Kind {
        // The level file's "clipType".
        std::string Name;
        Maker Make;
        KindCount Count{};
        // The player acts on it with a finger (the levels' doc counts it as interactive).
        bool FingerTakes = false;
        // What the levels' doc calls it: "rope", "hint Fade".
        std::string Word;
        // The words a level's idea line may name it by ("band" for a trampoline). Every kind a finger
        // takes has one.
        std::vector<std::string> IdeaWords{};
        // The classes besides its own that a touch on it is taken by (a rope's eye, a balloon's tail).
        std::vector<std::string> TouchedParts{};
        // Made only on the item and view a level gives it: on none, making one fails.
        bool NeedsItem = false;
    };
    // Registers the kind's maker and count; a record without a name, a maker or a word, a kind a
    // finger takes without an idea word, or a name already recorded is an ArgumentException naming
    // the kind and what is wrong, and registers nothing.
    static void RegisterKind(Kind kind);
    // The recorded kinds, in the order registered.
    static const std::vector<Kind>& Kinds();
    // None for a name without a record (a test's own kind, or an unknown name).
    static const Kind* KindOf(const std::string& name);

    // The conversions the classes ask for. The builder as the game's level builder; the view as a
    // sprite (none stays none).
    static LumbrixLevelBuilder* GameBuilder(LevelBuilderBase& builder);
    static std::shared_ptr<tarvel2d::Sprite> AsSprite(const std::shared_ptr<tarvel2d::Node>& view);
};

} // namespace lumbrix
