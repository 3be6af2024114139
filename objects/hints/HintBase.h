#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/IRemovable.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace tarvel2d {
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

class Hashtable;
class LumbrixLabel;
class LumbrixLevelBuilder;
class PhysicsItem;

// A tutorial picture placed in the level: the item's sprite with its localized text lines. It has
// no body and lives as long as the level.
//
// Two-phase: the constructor reads the texts (a missing required key fails the build), Init()
// registers the hint with the running level's updatables.
class HintBase : public LumbrixBodyClip, public tarvel2d::IRemovable {
public:
    // 200 level pixels in physics units: how far most hints look for what they teach.
    static float DefaultReach();
    // The content layer of a hint the level does not place: over the weather (11) and the
    // foreground decorations (12).
    static constexpr int ContentLayer = 13;

    HintBase(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
             std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config);

    // Adds the hint to the running level's updatables and lays it over the weather, once.
    virtual void Init();

    // One text label on the picture, from a "textData" table.
    void AddText(const Hashtable& table);

    bool ShouldRemove() const override { return false; }
    // Keeps each text's plate under it as the text is placed, scaled, coloured and shown.
    void Update(float dt) override;

    // A text that would lie under the level's buttons or over the hero, the exit or another thing in
    // play (what takes touches, an energy, a teleport), as things stand now, goes beside it or to the
    // other side of its picture when it is clear and inside the drawn picture there.
    void KeepTextsClear();

    // The class name the factory knows the hint by; it names the hint in log lines.
    virtual const char* KindName() const { return "HintBase"; }
    // The item's "id", or "?" when it has none.
    std::string Id() const;
    const std::vector<std::shared_ptr<LumbrixLabel>>& Labels() const { return labels_; }
    // The plate drawn under each label, in the same order; empty without a running game.
    const std::vector<std::shared_ptr<tarvel2d::Sprite>>& Plates() const { return plates_; }

    // The hint's position in physics units: where it looks for its object.
    tarvel2d::Vector2 QueryPoint() const;
    // The first object of a Kind in the square of half-side reach around the hint; none when there
    // is none.
    template <class Kind> std::shared_ptr<Kind> FindUnder(float reach) const {
        return std::dynamic_pointer_cast<Kind>(FindFirstUnder(
            reach, [](const BodyClip& clip) { return dynamic_cast<const Kind*>(&clip) != nullptr; }));
    }
    // Every object of a Kind around the hint, each once, in the order the world reports them.
    template <class Kind> std::vector<std::shared_ptr<Kind>> FindAllUnder(float reach) const {
        std::vector<std::shared_ptr<Kind>> found;
        for (const std::shared_ptr<BodyClip>& clip : FindEachUnder(reach, [](const BodyClip& candidate) {
                 return dynamic_cast<const Kind*>(&candidate) != nullptr;
             }))
            found.push_back(std::dynamic_pointer_cast<Kind>(clip));
        return found;
    }
    // One warning naming the level file, the hint's kind and its position: the hint stays, without
    // the trigger it would have watched.
    void WarnNothingWithinReach(const std::string& what) const;

private:
    using ClipTest = bool (*)(const BodyClip&);
    std::shared_ptr<BodyClip> FindFirstUnder(float reach, ClipTest test) const;
    std::vector<std::shared_ptr<BodyClip>> FindEachUnder(float reach, ClipTest test) const;

    std::vector<std::shared_ptr<LumbrixLabel>> labels_;
    std::vector<std::shared_ptr<tarvel2d::Sprite>> plates_;
    // Where each label was placed by the level.
    std::vector<tarvel2d::Vector2> homes_;
    bool registered_ = false;
};

} // namespace lumbrix
