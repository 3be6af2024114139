/*
 * Base for decorations without a physics body: the object is built with a null body.
 * JoinForegrounds registers it in the level's registry through shared_from_this, so the object
 * must already be owned by a shared_ptr when it is called.
 */
#include "objects/scenery/foregrounds/ForegroundBase.h"

#include "world/builder/LumbrixLevelBuilder.h"
#include "world/LevelScene.h"
#include "world/scene/LevelRegistry.h"

namespace lumbrix {

ForegroundBase::ForegroundBase(LumbrixLevelBuilder* builder, std::shared_ptr<tarvel2d::Node> clip,
                               std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, nullptr, std::move(clip), std::move(config)) {}

void ForegroundBase::JoinForegrounds() {
    Game().Registry().AddForeground(shared_from_this());
}

} // namespace lumbrix
