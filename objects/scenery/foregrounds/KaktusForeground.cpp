/*
 * Restyles a foreground cactus for the chapter's look. With no suffix or no placed clip, view_
 * stays the placed clip. Otherwise the clip named "viewType" plus the suffix is built from the
 * catalog. The builder swaps it in for the placed one, and the result is put on the game's content
 * node at layer -2.
 */
#include "objects/scenery/foregrounds/KaktusForeground.h"

#include "config/ChapterStyle.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "content/catalog/ClipCatalog.h"
#include "content/levels/Hashtable.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "world/LevelScene.h"

namespace lumbrix {

namespace {
constexpr int kKaktusForegroundLayer = -2;
}

KaktusForeground::KaktusForeground(LumbrixLevelBuilder* builder, const PhysicsItem&,
                                   std::shared_ptr<tarvel2d::Sprite> clip, std::shared_ptr<Hashtable> config)
    : ForegroundBase(builder, clip, std::move(config)), view_(Clip()) {
    const std::string suffix = StyleSuffix(Game());
    // Without a placed view there is nothing to restyle.
    if (suffix.empty() || !view_)
        return;
    const LevelValue value = Config()->GetObject("viewType");
    const std::string* viewType = AsString(value);
    // Only a present but non-text value reaches this throw, and the message names the key.
    if (viewType == nullptr)
        throw tarvel2d::InvalidCastException(ItemValues::Where("viewType") + " is not text.");
    view_ = Builder()->ReplaceClipWithNode(Clip(), ClipCatalog::Create(*viewType + suffix));
    const std::shared_ptr<tarvel2d::Node>& content = Game().ContentNode();
    // Already under the content node, it only changes layer. Otherwise it leaves any other parent
    // first, so it is never added twice.
    if (view_->Parent() == content.get()) {
        content->ChangeChildLayer(view_, kKaktusForegroundLayer);
    } else {
        if (view_->Parent() != nullptr)
            view_->RemoveFromParent();
        content->AddChild(view_, kKaktusForegroundLayer);
    }
}

std::string KaktusForeground::StyleSuffix(const LevelScene& game) {
    // The checks run in this order, so a black-style level in the bonus chapter gets "_6", not
    // "Black".
    if (game.ChapterIndex() == Chapters::Bonus)
        return "_6";
    if (game.ChapterIndex() == Chapters::Last)
        return "_5";
    if (game.IsBlack())
        return "Black";
    return "";
}

} // namespace lumbrix
