/*
 * Turns a touch into the drag target of the tail's end. Grab starts a drag, Update moves the
 * target each frame, clamping it and linking on the hero, and End, Stop and StartCooldown end it.
 * touch_ is the only record of the finger, and in this file each change of the tail's Dragging
 * flag is followed by SpringTail.
 */
#include "objects/balloon/BaloonDrag.h"

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sound/SoundManager.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "objects/balloon/BaloonPhysics.h"
#include "objects/balloon/BaloonTail.h"
#include "objects/hero/HeroBodyClip.h"
#include "world/LevelScene.h"
#include "world/scene/LevelRegistry.h"
#include "world/scene/ScreenToWorld.h"

#include <algorithm>

namespace lumbrix {

tarvel2d::Vector2 BaloonDrag::TouchPoint(const tarvel2d::Touch& touch) const {
    return ScreenToWorld(*balloon_.Game().ContentNode(), touch.Position());
}

bool BaloonDrag::Grab(tarvel2d::Touch& touch, tarvel2d::Vector2 point) {
    BaloonTail& tail = *balloon_.Tail();
    // Refused while cooling down, or when the touch lands GrabRadius (about 1.33) or farther from
    // the end.
    if (cooldown_ > 0.0f || (point - baloon::Vec(tail.End()->GetPosition())).Length() >= BaloonBodyClip::GrabRadius)
        return false;
    tarvel2d::SoundManager::PlaySound("leapOn1", 0.5f);
    touch_ = &touch;
    tail.DragTarget = point;
    // SpringTail runs only when a drag starts, not on a second grab during a drag.
    if (!tail.Dragging) {
        tail.Dragging = true;
        balloon_.SpringTail();
    }
    return true;
}

void BaloonDrag::End(const tarvel2d::Touch& touch) {
    // Compared by address, so another finger ending leaves the drag on.
    if (&touch == touch_)
        Stop();
}

void BaloonDrag::Stop() {
    const std::shared_ptr<BaloonTail>& tail = balloon_.Tail();
    if (tail && tail->Dragging) {
        tail->Dragging = false;
        balloon_.SpringTail();
    }
    touch_ = nullptr;
}

void BaloonDrag::Update() {
    if (touch_ == nullptr)
        return;
    b2Body* body = balloon_.Body();
    const tarvel2d::Vector2 centre = baloon::Vec(body->GetPosition());
    tarvel2d::Vector2 p = TouchPoint(*touch_);
    const tarvel2d::Vector2 away = p - centre;
    // Clamped onto the DragReach circle: a finger at (6, 8) from the centre is 10 away and becomes
    // (3, 4).
    if (away.Length() > BaloonBodyClip::DragReach)
        p = centre + away * (BaloonBodyClip::DragReach / away.Length());
    std::shared_ptr<HeroBodyClip> hero = balloon_.Game().Registry().One<HeroBodyClip>();
    if (hero && hero->Body() != nullptr) {
        const tarvel2d::Vector2 heroPosition = baloon::Vec(hero->Body()->GetPosition());
        // The dragged point must be within LinkDistance of the hero and the balloon within
        // LinkReach of it; the target then snaps onto the hero.
        if ((p - heroPosition).Length() < BaloonBodyClip::LinkDistance &&
            (centre - heroPosition).Length() < BaloonBodyClip::LinkReach) {
            p = heroPosition;
            balloon_.LinkToHero();
        }
    }
    balloon_.Tail()->DragTarget = p;
}

void BaloonDrag::CoolDown(float dt) {
    // Never below zero, so Grab's cooldown test sees 0 once the time has run out.
    cooldown_ = std::max(cooldown_ - dt, 0.0f);
}

void BaloonDrag::StartCooldown() {
    touch_ = nullptr;
    cooldown_ = BaloonBodyClip::GrabCooldownTime;
}

} // namespace lumbrix
