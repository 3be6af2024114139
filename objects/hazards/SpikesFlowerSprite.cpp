/*
 * Supplies the flower's stem to LongNeckSprite as three point pairs, from the head across to the
 * root, sized by the flower's vertical scale, and colours the stem by style.
 */
#include "objects/hazards/SpikesFlowerSprite.h"

#include "config/ChapterStyle.h"
#include "objects/hazards/SpikesFlowerBodyClip.h"

#include "config/LumbrixConstants.h"
#include "world/LevelScene.h"
#include "objects/eyes/FlowerEye.h"

namespace lumbrix {

SpikesFlowerSprite::SpikesFlowerSprite(const std::shared_ptr<SpikesFlowerBodyClip>& flower, float scale)
    : flower_(flower), scale_(scale) {
    const LevelScene& game = flower->Game();
    // The white grey is tested first; the Bonus green applies only outside the white style. Any
    // other style keeps the base colour.
    if (game.IsWhite())
        SetNeckColor(tarvel2d::Color(153, 153, 153));
    else if (game.ChapterIndex() == Chapters::Bonus)
        SetNeckColor(LumbrixConstants::FlowerGreen);
}

void SpikesFlowerSprite::GetPairs(std::vector<NeckPair>& pairs) {
    // Held weakly because the flower already holds the stem in neck_, so a strong link would make
    // a cycle.
    std::shared_ptr<SpikesFlowerBodyClip> flower = flower_.lock();
    // Before the eye exists the head is where the eye will be.
    tarvel2d::Vector2 head = SpikesFlowerBodyClip::HeadOffset;
    if (flower && flower->Eye())
        head = flower->Eye()->Position();
    // The head pair is 5·scale to each side of the head: for example, scale 2 makes it 20 pixels
    // wide.
    const tarvel2d::Vector2 across(5.0f * scale_, 0.0f);
    pairs.push_back({head + across, head - across});
    pairs.push_back({BaseLeft(), BaseRight()});
    pairs.push_back({BottomRight(), BottomLeft()});
}

} // namespace lumbrix
