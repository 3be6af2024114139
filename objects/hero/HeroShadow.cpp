/*
 * Draws how the level's light falls on the hero through two nodes made by the Create calls, which
 * must come before any update, since the updates use shadow_ and hotspot_ directly. UpdateHotspot
 * takes its opacity from the light's power and turns toward the light point. UpdateShadow averages
 * the x offsets of contact points well below the hero's centre on non-dynamic ground, slides the
 * shadow toward that offset, and hands whether any was found to the opacity step, which fades
 * toward the hero's opacity or to zero.
 */
#include "objects/hero/HeroShadow.h"

#include "content/ClipFactory.h"
#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/util/Maths.h"
#include "engine/util/VectorUtil.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/LevelScene.h"
#include "world/physics/Vectors.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/LevelLight.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace lumbrix {

void HeroShadow::CreateShadow(tarvel2d::Node& container, bool white) {
    shadow_ = ClipFactory::Create(white ? "McHeroShadowWhite" : "McHeroShadow");
    container.AddChild(shadow_, 0);
}

void HeroShadow::CreateHotspot(tarvel2d::Node& container) {
    hotspot_ = ClipFactory::Create("common/McHotspotwhite");
    container.AddChild(hotspot_, 0);
}

void HeroShadow::UpdateHotspot() {
    const LevelLight& light = hero_.Game().Lighting();
    // Full light power gives 150 of 255, floored; power 0.5 gives 75/255.
    hotspot_->SetOpacityFloat(std::floor(light.LightPower() * 150.0f) / 255.0f);
    hotspot_->SetRotation(tarvel2d::VectorUtil::Atan2(light.LightPoint() - ToVector2(hero_.Body()->GetPosition())));
}

void HeroShadow::UpdateShadow(float dt) {
    b2Body* body = hero_.Body();
    const tarvel2d::Vector2 centre = ToVector2(body->GetPosition());
    float sum = 0.0f;
    int count = 0;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || PhysicsUtil::IsSensor(contact))
            continue;
        b2Body* other = edge->other;
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(other);
        // Bodies without an object, objects whose config has noShadow, and dynamic bodies cast no
        // shadow.
        if (!object || object->Config()->ContainsKey("noShadow") || other->GetType() == b2_dynamicBody)
            continue;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // Only the first manifold point of each contact is read.
        const b2Vec2 p = manifold.points[0];
        // Only points more than 0.5833333 units below the centre count, and their x offset is
        // turned into pixels.
        if (p.y - centre.Y < -0.5833333f) {
            sum += (p.x - centre.X) * HeroBodyClip::PixelsPerUnit;
            ++count;
        }
    }
    if (count > 0) {
        // The shadow steps toward the mean by at most min(|x| / 10, 1) pixels: x = -25 gives 1, x
        // = 5 gives 0.5. With no contact it stays where it was.
        const float x = sum / static_cast<float>(count);
        shadow_->SetPosition(tarvel2d::VectorUtil::StepTo(shadow_->Position(), {x, 0.0f},
                                                          std::min(std::fabs(x / 10.0f), 1.0f)));
    }
    UpdateShadowOpacityTime(count > 0, dt);
}

void HeroShadow::UpdateShadowOpacityTime(bool found, float dt) {
    // With ground found the target is the view's opacity on 0..255; without it, 0.
    const float target = found ? std::floor(hero_.View()->OpacityFloat() * 255.0f) : 0.0f;
    // The step is 600 * dt: at dt = 1/60 that is 10 per update, so 0 to 255 takes 26 updates.
    shadowAlpha_ = tarvel2d::Maths::StepTo(shadowAlpha_, target, dt * 20.0f * 30.0f);
    // The light dims what is shown, not the value that steps.
    const float shown = std::trunc(shadowAlpha_ * hero_.Game().Lighting().LightPower()) / 255.0f;
    shadow_->SetOpacityFloat(shown);
    // Hidden once the shown opacity reaches zero.
    shadow_->SetVisible(shown > 0.0f);
}

} // namespace lumbrix
