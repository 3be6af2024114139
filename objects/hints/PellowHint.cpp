/*
 * Watches the level's balloon, which Update fetches from the registry, and on its link hides the
 * hint for good with a half-second fade. Restarts subscribe again because the link handler
 * unsubscribes itself.
 */
#include "objects/hints/PellowHint.h"

#include "engine/scene/Node.h"
#include "engine/util/Color.h"
#include "widgets/text/LumbrixLabel.h"
#include "world/LevelScene.h"
#include "objects/balloon/BaloonBodyClip.h"
#include "world/scene/LevelRegistry.h"

namespace lumbrix {

PellowHint::PellowHint(LumbrixLevelBuilder* builder, const PhysicsItem& physicsItem,
                       std::shared_ptr<tarvel2d::Sprite> sprite, std::shared_ptr<Hashtable> config)
    : FadeHint(builder, physicsItem, std::move(sprite), std::move(config)) {
    // The balloon's hint carries smaller, black text.
    for (const std::shared_ptr<LumbrixLabel>& label : Labels()) {
        // Dividing by 1.4 gives smaller text, e.g. a scale of 1.4 becomes 1.
        label->SetScale(label->Scale() / 1.4f);
        label->SetColor(tarvel2d::Color::Black());
    }
}

PellowHint::~PellowHint() {
    if (std::shared_ptr<BaloonBodyClip> balloon = Balloon())
        Unsubscribe(balloon->LinkedEvent(), onLinked_);
}

void PellowHint::Init() {
    FadeHint::Init();
    onLinked_ = Handler(&PellowHint::OnLinked);
}

void PellowHint::Update(float dt) {
    FadeHint::Update(dt);
    // The registry is only asked while no balloon is held: at first, and again every frame once
    // the held one is destroyed and the weak pointer expires.
    if (!balloon_.expired())
        return;
    if (auto balloon = std::dynamic_pointer_cast<BaloonBodyClip>(Game().Registry().Balloon())) {
        balloon_ = balloon;
        Subscribe(balloon->LinkedEvent(), onLinked_);
    }
}

void PellowHint::OnLinked() {
    if (std::shared_ptr<BaloonBodyClip> balloon = Balloon())
        Unsubscribe(balloon->LinkedEvent(), onLinked_);
    SetHidden(true);
    Hide(0.5f);
}

void PellowHint::Restart() {
    FadeHint::Restart();
    if (std::shared_ptr<BaloonBodyClip> balloon = Balloon())
        Subscribe(balloon->LinkedEvent(), onLinked_);
}

} // namespace lumbrix
