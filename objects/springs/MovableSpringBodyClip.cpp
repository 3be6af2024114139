/*
 * Attaches a spring to a draggable block lazily. The first Update that has a body searches for the
 * block. Later Updates shift the spring by the block's movement, keeping its own angle, before the
 * moving spring's update refreshes its points.
 */
#include "objects/springs/MovableSpringBodyClip.h"

#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "engine/util/Log.h"
#include "world/LevelScene.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "objects/devices/DragableBodyClip.h"

#include <box2d/box2d.h>

namespace lumbrix {

void MovableSpringBodyClip::FindBase() {
    // The flag is set first, so a failed search is never repeated and the warning logs once.
    baseSearched_ = true;
    const std::shared_ptr<BodyClip> found =
        PhysicsUtil::Query<DragableBodyClip>(PhysicsWorld::Of(Body()), PositionVec(), BaseReach);
    auto block = std::dynamic_pointer_cast<DragableBodyClip>(found);
    if (!block || block->Body() == nullptr) {
        const std::string id = ItemValues::String(*Config(), "id").value_or("?");
        tarvel2d::Log::For("Lumbrix.Level")
            .Warn("SpringWithoutBlock",
                  "{File}: the movable spring {Id} has no draggable block within 100 pixels; "
                  "it stays where it is",
                  Game().LevelPath(), id);
        return;
    }
    base_ = block;
    baseLastPosition_ = block->PositionVec();
    // This is the offset to keep: a spring at (5,2) on a block at (4,0) keeps (1,2).
    offset_ = PositionVec() - baseLastPosition_;
    // A kinematic body is not moved by forces or contacts, so it follows the transforms set here.
    PhysicsWorld::Of(Body()).SetType(Body(), b2_kinematicBody);
}

void MovableSpringBodyClip::Update(float dt) {
    if (Body() != nullptr) {
        if (!baseSearched_) {
            FindBase();
        } else if (const std::shared_ptr<DragableBodyClip> block = base_.lock(); block && block->Body()) {
            const tarvel2d::Vector2 at = block->PositionVec();
            // A new transform is set only when the block has actually moved, so a still block
            // changes nothing.
            if (at != baseLastPosition_) {
                PhysicsWorld::Of(Body()).SetTransform(Body(), at + offset_, Body()->GetAngle(), true);
                baseLastPosition_ = at;
            }
        }
    }
    DynamicSpringBodyClip::Update(dt);
}

} // namespace lumbrix
