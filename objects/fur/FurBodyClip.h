#pragma once

#include "world/LumbrixBodyClip.h"
#include "objects/fur/FurCircle.h"
#include "objects/fur/RotatorGrass.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvel2d {
class Node;
class Sprite;
} // namespace tarvel2d

namespace lumbrix {

// What differs between kinds of fur body. The defaults are the small ring of every fur body that is
// not a rotator.
struct FurSettings {
    int StrandCount = 20;
    // Pixels: the width the base disc is scaled to.
    float BaseWidth = 30.0f;
    // Pixels: the radius of the strand ring.
    float FurRadius = 13.0f;
    std::string BaseSpriteName = "newFriend/McRotatorBase";
    // A rotator's strands turn with its spin; every other fur's are balloon strands.
    bool IsRotator = false;
};

// A ball-shaped body with a base disc under it and a ring of fur strands on it.
//
// Two-phase: the factory makes it, shares it, then calls Init(), which makes the disc, the ring
// (CreateFur, which subclasses may override) and its strands.
class FurBodyClip : public LumbrixBodyClip {
public:
    // Without a view, a plain node scaled by the required item "scale" is made in the level's content
    // node at layer 0 and becomes the view.
    FurBodyClip(LevelBuilderBase* builder, b2Body* body, std::shared_ptr<tarvel2d::Node> view,
                std::shared_ptr<Hashtable> config, FurSettings settings = {});

    // The base disc, the ring and its strands. Once, after the object is shared; a subclass that
    // overrides it calls this first.
    virtual void Init();
    // A new ring of StrandCount strands of "chapter5/McRotatorGrassAll" at FurRadius, added to the view
    // at layer 0.
    virtual std::shared_ptr<FurCircle> CreateFur();
    // One still strand per particle of Fur(), at i × its AngleStep.
    void CreateGrass();
    // Pixels: the base disc is scaled uniformly to this width.
    void SetBaseWidth(float width);

    // The body follows, a rotator's fur bends away from what touches it, then every strand sways.
    void Update(float dt) override;
    // A rotator's strands bend away from the objects touching its body: contacts are walked in the
    // order they began, so where two contacts reach one strand the later one's bend holds.
    void UpdateContactAngles();
    // Bends the six strands within three steps of the angle (radians, the body's frame).
    void AddContactAngle(float angle);

    const FurSettings& Settings() const { return settings_; }
    const std::shared_ptr<FurCircle>& Fur() const { return fur_; }
    const std::shared_ptr<tarvel2d::Sprite>& BaseSprite() const { return baseSprite_; }
    const std::vector<RotatorGrass>& Strands() const { return strands_; }
    std::vector<RotatorGrass>& Strands() { return strands_; }
    // Radians between neighbouring strands, and how far along the ring a contact bends them.
    float StrandStep() const { return strandStep_; }
    float ContactSpread() const { return contactSpread_; }

protected:
    // Degrees the strands turn with the body: a rotator's spin, otherwise none.
    float Spin() const;

private:
    void AddContactAngleIndex(float angle, int index);

    FurSettings settings_;
    std::shared_ptr<FurCircle> fur_;
    std::shared_ptr<tarvel2d::Sprite> baseSprite_;
    std::vector<RotatorGrass> strands_;
    float strandStep_ = 0.0f;
    float contactSpread_ = 0.0f;
    // The objects bending the fur in the last update, by id, so each new one is logged once.
    std::vector<std::string> benders_;
    std::vector<std::string> bendersNow_;
};

} // namespace lumbrix
