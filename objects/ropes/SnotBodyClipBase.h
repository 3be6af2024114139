#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/Vector2.h"

#include <memory>
#include <string>

namespace tarvel2d {
class Node;
}

namespace lumbrix {

class LongNeckSprite;
class MonsterEye;
class SnotData;

// What every rope-like object shares: the built rope (its end body is the object's body), the strip
// drawn along it, clips at its start and end, an eye, and the container node holding them.
//
// Two-phase: the factory makes the object, shares it, then calls Initialize(), which makes the parts
// (virtual calls and the shared object are needed there).
class SnotBodyClipBase : public LumbrixBodyClip {
public:
    SnotBodyClipBase(LevelBuilderBase* builder, std::shared_ptr<SnotData> data,
                     std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config);
    ~SnotBodyClipBase() override;

    // The parts, the random push and the eye. Once, after the object is shared.
    virtual void Initialize();
    void Update(float dt) override;

    // Physics units: the anchor body's world point of the rope's local anchor.
    virtual tarvel2d::Vector2 StartPosition() const;
    // The body the eye sits on; null when gone.
    virtual b2Body* EyeBody() const;
    // Physics units.
    virtual tarvel2d::Vector2 EndPosition() const;
    virtual int Layer() const { return 0; }

    const std::shared_ptr<SnotData>& Data() const { return data_; }
    const std::shared_ptr<MonsterEye>& Eye() const { return eye_; }
    const std::shared_ptr<LongNeckSprite>& Sprite() const { return sprite_; }
    const std::shared_ptr<tarvel2d::Node>& BaseClip() const { return baseClip_; }
    const std::shared_ptr<tarvel2d::Node>& EndClip() const { return endClip_; }
    const std::shared_ptr<tarvel2d::Node>& Container() const { return container_; }
    // Strip widths, physics units.
    float StartWidth() const { return startWidth_; }
    float Width() const { return width_; }
    float EndWidth() const { return endWidth_; }

    // Moves the container to a layer of the level's content node.
    void SetContainerLayer(int layer);

protected:
    virtual void InitSizes();
    virtual std::string BaseEndClipName() const { return "McSnotEnd"; }
    virtual std::string BaseClipName() const { return "McSnotStart"; }
    virtual void AddClipsToStage();
    virtual std::shared_ptr<MonsterEye> CreateEye();
    virtual std::shared_ptr<LongNeckSprite> CreateClip();

    void SetWidth(float width) { width_ = width; }
    void SetStartWidth(float width) { startWidth_ = width; }
    void SetEndWidth(float width) { endWidth_ = width; }
    // Pixels of a physics position.
    static tarvel2d::Vector2 ToPixels(tarvel2d::Vector2 physics);
    static float Scale();

private:
    std::shared_ptr<SnotData> data_;
    std::shared_ptr<MonsterEye> eye_;
    std::shared_ptr<LongNeckSprite> sprite_;
    std::shared_ptr<tarvel2d::Node> baseClip_;
    std::shared_ptr<tarvel2d::Node> endClip_;
    std::shared_ptr<tarvel2d::Node> container_;
    float startWidth_ = 0.0f;
    float width_ = 0.0f;
    float endWidth_ = 0.0f;
};

} // namespace lumbrix
