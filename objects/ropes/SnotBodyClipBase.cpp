/*
 * Builds the visible parts every rope-like object shares and keeps them on the physics each frame.
 * The constructor gives LumbrixBodyClip the rope's last part as the object's body. Initialize, run
 * once the object is shared, sets the strip widths, then makes the strip sprite, the start and end
 * clips and the eye, pushes the end body, and puts everything in one container. Update moves the
 * start clip, the end clip and a visible eye to their physics positions, turned into pixels by
 * dividing by the default Box2D scale.
 */
#include "objects/ropes/SnotBodyClipBase.h"

#include "content/ClipFactory.h"
#include "engine/scene/Node.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "world/LevelScene.h"
#include "objects/eyes/MonsterEye.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"
#include "objects/ropes/SnotData.h"
#include "objects/ropes/SnotSprite.h"

#include <box2d/b2_body.h>

namespace lumbrix {

namespace {

// Runs before the base constructor takes the body, so a null record or a rope without parts throws
// here instead of building an object with no body.
b2Body* SnotBaseEndBodyOf(const std::shared_ptr<SnotData>& data) {
    if (!data || data->EndBody() == nullptr)
        throw tarvel2d::ArgumentException("A rope object needs a built rope with parts.");
    return data->EndBody();
}

} // namespace

// The base is initialized before data_, so SnotBaseEndBodyOf reads data before std::move empties
// it.
SnotBodyClipBase::SnotBodyClipBase(LevelBuilderBase* builder, std::shared_ptr<SnotData> data,
                                   std::shared_ptr<tarvel2d::Node> view, std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, SnotBaseEndBodyOf(data), std::move(view), std::move(config)),
      data_(std::move(data)), container_(std::make_shared<tarvel2d::Node>()) {}

SnotBodyClipBase::~SnotBodyClipBase() = default;

float SnotBodyClipBase::Scale() {
    return Box2DConfig::DefaultConfig().Scale;
}

tarvel2d::Vector2 SnotBodyClipBase::ToPixels(tarvel2d::Vector2 physics) {
    // Dividing by the scale turns physics units into pixels: with a scale of 0.5, the point (1, 2)
    // becomes (2, 4).
    return physics / Scale();
}

void SnotBodyClipBase::Initialize() {
    // weak_from_this only works once the object is owned by a shared_ptr, which is why this
    // happens here and not in the constructor.
    data_->Owner = weak_from_this();
    // The widths are set before CreateClip, because the sprite is built with them.
    InitSizes();
    sprite_ = CreateClip();
    baseClip_ = ClipFactory::Create(BaseClipName());
    baseClip_->SetPosition(ToPixels(StartPosition()));
    endClip_ = ClipFactory::Create(BaseEndClipName());
    // The impulse is the mass times a random factor, so the change in velocity (impulse / mass) is
    // the factor alone: a mass of 2 and r1 = 0.5 give an impulse of 1 and a speed change of 0.5 on
    // x.
    if (b2Body* end = Body()) {
        const float m = end->GetMass();
        const auto r1 = static_cast<float>(tarvel2d::Maths::NextDouble());
        const auto r2 = static_cast<float>(tarvel2d::Maths::NextDouble());
        end->ApplyLinearImpulseToCenter(b2Vec2(r1 * m, r2 * m), true);
    }
    // The eye is made before AddClipsToStage, which adds it only when it is not null.
    eye_ = CreateEye();
    AddClipsToStage();
}

void SnotBodyClipBase::InitSizes() {
    // Pixel sizes turned into physics units: 28 at the start, 6 along the rope, 10 at the end.
    startWidth_ = 28.0f * Scale();
    width_ = 6.0f * Scale();
    endWidth_ = 10.0f * Scale();
}

std::shared_ptr<LongNeckSprite> SnotBodyClipBase::CreateClip() {
    auto self = std::dynamic_pointer_cast<SnotBodyClipBase>(shared_from_this());
    return std::make_shared<SnotSprite>(self, startWidth_, width_, endWidth_);
}

std::shared_ptr<MonsterEye> SnotBodyClipBase::CreateEye() {
    b2Body* body = EyeBody();
    // With the start body gone, the eye is placed at StartPosition instead.
    const tarvel2d::Vector2 at = body != nullptr ? ToVector2(body->GetPosition()) : StartPosition();
    auto eye = EyeBase::Make<MonsterEye>(&Game(), false, at);
    return eye;
}

void SnotBodyClipBase::AddClipsToStage() {
    // The parts all go in at layer 0 in this order, and the container goes on the content node at
    // the layer Layer() gives.
    container_->AddChild(sprite_, 0);
    container_->AddChild(endClip_, 0);
    container_->AddChild(baseClip_, 0);
    if (eye_)
        container_->AddChild(eye_, 0);
    Game().ContentNode()->AddChild(container_, Layer());
}

void SnotBodyClipBase::SetContainerLayer(int layer) {
    // Does nothing until the container has a parent or when it is already on that layer.
    tarvel2d::Node* parent = container_->Parent();
    if (parent != nullptr && container_->Layer() != layer)
        parent->ChangeChildLayer(container_, layer);
}

tarvel2d::Vector2 SnotBodyClipBase::StartPosition() const {
    // Without an anchor, it falls back to the start body, then to the start of the metrics.
    b2Body* anchor = data_->AnchorBody();
    if (anchor == nullptr) {
        b2Body* start = data_->StartBody();
        return start != nullptr ? ToVector2(start->GetPosition()) : data_->Metrics.Start;
    }
    return ToVector2(anchor->GetWorldPoint(ToB2(data_->LocalAnchor)));
}

b2Body* SnotBodyClipBase::EyeBody() const {
    return data_->StartBody();
}

tarvel2d::Vector2 SnotBodyClipBase::EndPosition() const {
    b2Body* end = Body();
    // A missing end body also falls back to the start of the metrics.
    return end != nullptr ? ToVector2(end->GetPosition()) : data_->Metrics.Start;
}

void SnotBodyClipBase::Update(float dt) {
    LumbrixBodyClip::Update(dt);
    if (baseClip_)
        baseClip_->SetPosition(ToPixels(StartPosition()));
    if (endClip_)
        endClip_->SetPosition(ToPixels(EndPosition()));
    // A hidden eye is neither moved nor updated; with its body gone, it stays where it last was.
    if (eye_ && eye_->Visible()) {
        if (b2Body* body = EyeBody())
            eye_->SetPosition(ToPixels(ToVector2(body->GetPosition())));
        eye_->UpdateNode(dt);
    }
}

} // namespace lumbrix
