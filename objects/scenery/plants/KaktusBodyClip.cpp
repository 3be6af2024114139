/*
 * Gives a body-bound cactus the chapter's style and keeps the styled view on the body. When there
 * is a suffix and the placed view has a parent, the builder swaps in the "viewType" clip with that
 * suffix. Either way, a parented view is moved to layer -2. Clip and both update overrides read
 * view_, so the replacement, not the placed view, follows the body.
 */
#include "objects/scenery/plants/KaktusBodyClip.h"

#include "config/ChapterStyle.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/Vectors.h"

#include <box2d/b2_body.h>

namespace lumbrix {

KaktusBodyClip::KaktusBodyClip(LumbrixLevelBuilder* builder, b2Body* body,
                               std::shared_ptr<tarvel2d::Sprite> view, std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, body, std::move(view), std::move(config)), view_(LumbrixBodyClip::Clip()) {
    const std::string suffix = StyleSuffix(Game().ChapterIndex(), Game().IsBlack());
    // A view with no parent is neither restyled nor moved to another layer.
    if (!suffix.empty() && view_ && view_->Parent() != nullptr) {
        const std::optional<std::string> viewType = ItemValues::String(*Config(), "viewType");
        // "viewType" is required only when a restyle is due; other chapters build without it.
        if (!viewType)
            throw tarvel2d::InvalidDataException(ItemValues::Where("viewType") +
                                                 " is required (as text) for a cactus in a styled chapter.");
        view_ = Builder()->ReplaceClipWithNode(view_, ClipCatalog::Create(*viewType + suffix));
    }
    // The layer is changed only when it differs.
    if (view_ && view_->Parent() != nullptr && view_->Layer() != Layer)
        view_->Parent()->ChangeChildLayer(view_, Layer);
}

std::string KaktusBodyClip::StyleSuffix(int chapterIndex, bool black) {
    if (chapterIndex == Chapters::Bonus)
        return "_6";
    if (chapterIndex == Chapters::Last)
        return "_5";
    if (black)
        return "Black";
    return "";
}

void KaktusBodyClip::UpdatePosition() {
    // With no body or no view, there is nothing to follow.
    if (Body() == nullptr || !view_)
        return;
    // Dividing by Scale turns physics units into pixels: with Scale s, a body at (100s, 50s) draws
    // at (100, 50).
    view_->SetPosition(ToVector2(Body()->GetPosition()) / Box2DConfig::DefaultConfig().Scale);
}

void KaktusBodyClip::UpdateRotation() {
    if (Body() == nullptr || !view_)
        return;
    // The stored rotation offset is taken off the body's angle. The view is set only when the
    // result differs.
    const float rotation = Body()->GetAngle() - RotationOffsetRadians();
    if (view_->Rotation() != rotation)
        view_->SetRotation(rotation);
}

} // namespace lumbrix
