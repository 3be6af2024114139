/*
 * Builds springs and a smoke system from the chapter's scene rows. Each spring's max-bounce event
 * calls OnSpringSpit. When the planet is centred, OnSpringSpit takes an invisible smoke particle,
 * places it at the spring's position converted into the smoke's local coordinates, and sends it
 * out along the spring's facing. Springs are stepped by the planet through AddUpdating, so they
 * slow as the planet leaves the centre.
 */
#include "flow/menu/Chapter2.h"

#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "flow/menu/planets/BouncingSprite.h"
#include "flow/menu/planets/PlanetArt.h"
#include "objects/springs/WhiteSmoke.h"
#include "objects/particles/GravityParticle.h"

#include <cmath>
#include <exception>

namespace lumbrix {

void Chapter2::CreateSprites() {
    SceneBuilder::Build(*this, ChapterScenes::Scene(Chapter()), *this);
}

std::shared_ptr<BouncingSprite> Chapter2::CreateBouncingSprite(const std::string& name, float degrees,
                                                               tarvel2d::Vector2 position, float scale) {
    std::shared_ptr<BouncingSprite> spring = BouncingSprite::Create(name);
    spring->SetRotation(tarvel2d::Maths::Radians(degrees));
    spring->SetPosition(position);
    spring->SetScale(scale);
    // A weak capture keeps the spring's callback from holding the planet alive, since the planet's
    // content holds the spring.
    std::weak_ptr<tarvel2d::Node> weak = weak_from_this();
    spring->SetMaxBounceEvent([weak](BouncingSprite& sprite) {
        if (std::shared_ptr<tarvel2d::Node> self = weak.lock())
            static_cast<Chapter2&>(*self).OnSpringSpit(sprite);
    });
    content_->AddChild(spring, 0);
    // Moves the spring off the tree's updates and onto the planet's depth-scaled step.
    AddUpdating(spring);
    return spring;
}

std::shared_ptr<WhiteSmoke> Chapter2::CreateSmoke(const std::string& name) {
    // When creation throws, the name is reported as missing and null is returned. smoke_ is not
    // assigned in that case, so OnSpringSpit returns early while it is still empty.
    try {
        smoke_ = ParticleSystem::Make<WhiteSmoke>(name, 0);
    } catch (const std::exception&) {
        PlanetArt::Missing(name);
        return nullptr;
    }
    smoke_->CreateOnStartPosition(20);
    smoke_->HideAllParticles();
    smoke_->FadeSpeed = 70.0f;
    smoke_->GrowSpeed = 1.0f;
    smoke_->MaxAlpha = 180.0f;
    smoke_->Settings.Gravity = {0.0f, 10.0f};
    smoke_->Settings.Scale = {1.2f, 0.3f};
    content_->AddChild(smoke_, 0);
    return smoke_;
}

void Chapter2::OnSpringSpit(BouncingSprite& spring) {
    // Puffs only while the depth is within 0.0001 of 1.
    if (!smoke_ || !(std::fabs(Depth() - 1.0f) < 0.0001f))
        return;
    std::shared_ptr<Particle> particle = smoke_->AddOrGetInvisible();
    // The spring's position in the smoke's coordinates; both sit in the planet's content.
    const tarvel2d::Vector2 scale = smoke_->ScaleVec();
    tarvel2d::Vector2 local =
        tarvel2d::VectorUtil::Rotate(spring.Position() - smoke_->Position(), -smoke_->Rotation());
    // A zero scale gives 0 on that axis instead of dividing by zero. Example: spring at (30, 10),
    // smoke at (10, 10) with no rotation and scale (2, 1) gives local (10, 0).
    local = {scale.X != 0.0f ? local.X / scale.X : 0.0f, scale.Y != 0.0f ? local.Y / scale.Y : 0.0f};
    particle->SetPosition(local);
    // Example: a spring at rotation 0 gives r = pi/2 and velocity (0, 15).
    const float r = spring.Rotation() + tarvel2d::Maths::Pi / 2.0f;
    // Particles that are not GravityParticle are placed but get no velocity.
    if (auto* puff = dynamic_cast<GravityParticle*>(particle.get()))
        puff->Velocity = {15.0f * std::cos(r), 15.0f * std::sin(r)};
}

std::shared_ptr<tarvel2d::Node> Chapter2::MakeOwn(const SceneRow& row) {
    switch (row.Element) {
    case SceneElement::Spring: {
        std::shared_ptr<BouncingSprite> spring =
            CreateBouncingSprite(row.Name, tarvel2d::Maths::Degrees(row.Rotation), row.Position, row.Scale.X);
        // A non-positive speed leaves the sprite's own bounce speed; otherwise it adds SpeedSpread
        // scaled by a random draw.
        if (row.Speed > 0.0f)
            spring->Bounce().SetSpeed(row.Speed +
                                      row.SpeedSpread * static_cast<float>(tarvel2d::Maths::NextDouble()));
        return spring;
    }
    case SceneElement::Smoke:
        return CreateSmoke(row.Name);
    default:
        return nullptr;
    }
}

} // namespace lumbrix
