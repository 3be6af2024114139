/*
 * Keeps three registries, each a function-local static that is built on first use: makers by name,
 * kind records in the order registered, and counts by name. Create looks a maker up by its exact
 * name. RegisterKind checks a record, then fills the maker and count registries and appends the
 * record. GameBuilder and AsSprite are the checked casts that makers use on their arguments.
 */
#include "world/BodyClipFactory.h"

#include "world/BodyClip.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"

#include <algorithm>
#include <unordered_map>

namespace lumbrix {

namespace {

// Empty until the program registers the game's kinds (RegisterKinds, game/ObjectKinds.cpp).
std::unordered_map<std::string, BodyClipFactory::Maker>& ObjectMakers() {
    // Built on the first call, so registration done from other static initializers always finds it
    // ready.
    static std::unordered_map<std::string, BodyClipFactory::Maker> registry;
    return registry;
}

std::vector<BodyClipFactory::Kind>& KindRecords() {
    static std::vector<BodyClipFactory::Kind> records;
    return records;
}

std::unordered_map<std::string, BodyClipFactory::KindCount>& KindCounts() {
    static std::unordered_map<std::string, BodyClipFactory::KindCount> registry;
    return registry;
}

} // namespace

std::shared_ptr<BodyClip> BodyClipFactory::Create(const std::optional<std::string>& clipType,
                                                  LevelBuilderBase& builder, const PhysicsItem& item,
                                                  std::shared_ptr<tarvel2d::Node> view,
                                                  std::shared_ptr<Hashtable> config) {
    // With no type given, no registry lookup is done.
    if (!clipType)
        return BodyClip::Make<BodyClip>(&builder, item.AsBody(), std::move(view), std::move(config));
    auto found = ObjectMakers().find(*clipType);
    // An unknown name gives null, not an exception; the caller decides what that means.
    if (found == ObjectMakers().end())
        return nullptr;
    // A copy: a constructor may register makers.
    const Maker maker = found->second;
    return maker(builder, item, std::move(view), std::move(config));
}

BodyClipFactory::Maker BodyClipFactory::Register(const std::string& name, Maker maker) {
    Maker previous;
    // The old entry is erased and a new one added rather than assigned, so an empty maker leaves
    // the name unknown.
    if (auto found = ObjectMakers().find(name); found != ObjectMakers().end()) {
        previous = std::move(found->second);
        ObjectMakers().erase(found);
    }
    if (maker)
        ObjectMakers().emplace(name, std::move(maker));
    return previous;
}

bool BodyClipFactory::Knows(const std::string& name) {
    return ObjectMakers().contains(name);
}

void BodyClipFactory::RegisterCount(const std::string& name, KindCount count) {
    // A count with Shapes and Limit both zero is not stored; for example, {0, 0} erases the name.
    if (count.Shapes == 0 && count.Limit == 0)
        KindCounts().erase(name);
    else
        KindCounts().insert_or_assign(name, std::move(count));
}

const BodyClipFactory::KindCount* BodyClipFactory::CountOf(const std::string& name) {
    auto found = KindCounts().find(name);
    // The pointer survives rehashing of the map; it becomes invalid once RegisterCount erases that
    // name.
    return found == KindCounts().end() ? nullptr : &found->second;
}

std::vector<std::string> BodyClipFactory::Names() {
    std::vector<std::string> names;
    for (const auto& [name, maker] : ObjectMakers())
        names.push_back(name);
    // The order of an unordered map is unspecified, so the names are sorted to give a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

void BodyClipFactory::RegisterKind(Kind kind) {
    const std::string name = kind.Name.empty() ? std::string("A kind") : "The kind '" + kind.Name + "'";
    // Checks run in order and only the first problem is reported; a record with no name and no
    // maker reports "no name".
    std::string missing;
    if (kind.Name.empty())
        missing = "no name";
    else if (!kind.Make)
        missing = "no maker";
    else if (kind.Word.empty())
        missing = "no word";
    else if (kind.FingerTakes && kind.IdeaWords.empty())
        missing = "no idea word, yet a finger takes it";
    else if (KindOf(kind.Name) != nullptr)
        missing = "a record already";
    // Throws before anything is registered, so a rejected record leaves all three registries
    // unchanged.
    if (!missing.empty())
        throw tarvel2d::ArgumentException(name + " has " + missing + ".");
    // Only kind records are checked for duplicates, so a maker registered directly under this name
    // is replaced.
    Register(kind.Name, kind.Make);
    RegisterCount(kind.Name, kind.Count);
    // Appending may reallocate the vector, which invalidates pointers from KindOf and references
    // into Kinds.
    KindRecords().push_back(std::move(kind));
}

const std::vector<BodyClipFactory::Kind>& BodyClipFactory::Kinds() {
    return KindRecords();
}

const BodyClipFactory::Kind* BodyClipFactory::KindOf(const std::string& name) {
    // A linear search that returns the first record with this exact name.
    for (const Kind& kind : KindRecords())
        if (kind.Name == name)
            return &kind;
    return nullptr;
}

LumbrixLevelBuilder* BodyClipFactory::GameBuilder(LevelBuilderBase& builder) {
    auto* game = dynamic_cast<LumbrixLevelBuilder*>(&builder);
    if (game == nullptr)
        throw tarvel2d::InvalidCastException("Unable to cast the level builder to the game's level builder.");
    return game;
}

std::shared_ptr<tarvel2d::Sprite> BodyClipFactory::AsSprite(const std::shared_ptr<tarvel2d::Node>& view) {
    // A null view stays null; only a view that is present but not a Sprite throws.
    if (!view)
        return nullptr;
    auto sprite = std::dynamic_pointer_cast<tarvel2d::Sprite>(view);
    if (!sprite)
        throw tarvel2d::InvalidCastException("Unable to cast the view to a Sprite.");
    return sprite;
}

} // namespace lumbrix
