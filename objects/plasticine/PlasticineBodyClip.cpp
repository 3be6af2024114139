/*
 * Builds a deformable ground from an outline and runs its dragging and drawing. SurfaceCreator
 * turns the outline into a ring of segment items. The constructor then makes the fill sprite, the
 * wide border, an optional lit rim and the out border, adds them to the level's content node, and
 * hands each segment raw pointers to them. Drags are kept per touch in draggings_, and each touch
 * move resets the idle timer that UpdateGraphics uses to fade the out border's highlight. The
 * destructor detaches these nodes and clears the segments' pointers to them.
 */
#include "objects/plasticine/PlasticineBodyClip.h"

#include "config/ChapterStyle.h"
#include "world/builder/LumbrixLevelBuilder.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/Node.h"
#include "world/LevelScene.h"
#include "world/physics/Box2DConfig.h"
#include "objects/plasticine/DraggingItem.h"
#include "objects/plasticine/NewFriendGroundBorder.h"
#include "objects/plasticine/PlasticineBorder.h"
#include "objects/plasticine/PlasticineConstants.h"
#include "objects/plasticine/PlasticineGrass.h"
#include "objects/plasticine/PlasticineHighliteBorder.h"
#include "objects/plasticine/PlasticineItem.h"
#include "objects/plasticine/PlasticinePartBodyClip.h"
#include "objects/plasticine/PlasticineSprite.h"
#include "objects/plasticine/PlasticineUtil.h"
#include "objects/plasticine/PlasticineWideBorder.h"
#include "objects/plasticine/SurfaceCreator.h"
#include "world/scene/LevelRegistry.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace lumbrix {

using tarvel2d::Color;
using tarvel2d::Vector2;

PlasticineBodyClip::PlasticineBodyClip(LevelBuilderBase* builder,
                                       const std::shared_ptr<std::vector<Vector2>>& points,
                                       std::shared_ptr<tarvel2d::Node> clip,
                                       std::shared_ptr<Hashtable> config)
    : LumbrixBodyClip(builder, nullptr, std::move(clip), std::move(config)), timeSinceDragMove_(FLT_MAX) {
    LevelScene& game = Game();
    if (game.IsBlack())
        fillSprite_ = std::make_shared<BlackPlasticineSprite>();
    else if (game.IsWhite())
        fillSprite_ = std::make_shared<WhitePlasticineSprite>();
    else
        fillSprite_ = std::make_shared<PlasticineSprite>();

    // A null points pointer builds from this empty outline instead of being dereferenced.
    static const std::vector<Vector2> noPoints;
    // Fills leftmost_ and items_ through its reference arguments and returns the ring's head.
    // Every later step walks the ring from head_, so it must not be null here.
    head_ = SurfaceCreator::CreateParentPointsMaxWidth(*Builder(), this, points ? *points : noPoints,
                                                       SurfaceCreator::GroundPieceWidth, leftmost_, items_);
    const std::shared_ptr<tarvel2d::Node>& content = game.ContentNode();
    content->AddChild(fillSprite_, 0);
    head_->Part().SetIsFirst(true);

    if (game.ChapterIndex() == Chapters::NewFriend)
        wideBorder_ = std::make_shared<NewFriendGroundBorder>(*head_, game);
    else
        wideBorder_ = std::make_shared<PlasticineWideBorder>();
    content->AddChild(wideBorder_, 0);

    InitBorder(game);
    InitFillSprite();
    // The rim is left out in the Last and NewFriend chapters, so highliteBorder_ may stay null;
    // UpdateGraphics and the destructor check for that. It is built after InitBorder because it
    // sizes its strip from the wide border's top edge.
    if (game.ChapterIndex() != Chapters::Last && game.ChapterIndex() != Chapters::NewFriend) {
        highliteBorder_ = std::make_shared<PlasticineHighliteBorder>(*head_, *wideBorder_);
        content->AddChild(highliteBorder_, 0);
    }
    // GetBorderVerticesOffset adds 0.41666666 to this offset, so the outline sits 1.75 local units
    // above each segment's centre line, or 1.8333333 in NewFriend. It is added at depth -3, below
    // the other drawing nodes at 0.
    outBorder_ = CreateOutBorder(game.ChapterIndex() == Chapters::NewFriend ? 1.4166667f : 1.3333334f);
    content->AddChild(outBorder_, -3);
}

PlasticineBodyClip::~PlasticineBodyClip() {
    // The drawing leaves the level with the ground (a build that fails drops it).
    for (const std::shared_ptr<tarvel2d::Node>& node :
         {std::static_pointer_cast<tarvel2d::Node>(fillSprite_),
          std::static_pointer_cast<tarvel2d::Node>(wideBorder_),
          std::static_pointer_cast<tarvel2d::Node>(highliteBorder_),
          std::static_pointer_cast<tarvel2d::Node>(outBorder_)}) {
        // Skips a null rim and any node that is not in a parent.
        if (node && node->Parent() != nullptr)
            node->RemoveFromParent();
    }
    // The rim's highlites are gone with their border before the segments may outlive the ground.
    highliteBorder_.reset();
    // InitBorder and InitFillSprite gave each segment raw pointers to these nodes. Nulling them
    // here means no segment can refer to the freed nodes.
    for (const auto& item : items_) {
        item->Part().SetWideBorder(nullptr);
        item->Part().SetFillSprite(nullptr);
    }
}

// The constructor does not register the ground, so only grounds made through Make reach the
// level's registry.
std::shared_ptr<PlasticineBodyClip>
PlasticineBodyClip::Make(LevelBuilderBase* builder, const std::shared_ptr<std::vector<Vector2>>& points,
                         std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config) {
    auto ground = BodyClip::Make<PlasticineBodyClip>(builder, points, std::move(clip), std::move(config));
    ground->Game().Registry().AddGround(ground);
    return ground;
}

// The do-while visits each ring item once, including a ring of one, and sets its target to the
// rest pose its part stores.
void PlasticineBodyClip::Restart() {
    PlasticineItem* item = head_;
    do {
        PlasticinePartBodyClip& part = item->Part();
        part.SetTargetPositionAngle(part.RestPosition(), part.RestAngle());
        item = item->Next();
    } while (item != head_);
}

void PlasticineBodyClip::KeepFliesClearOf(Vector2 centre, float radius) {
    // Segments without grass are skipped; Grass is null, for one, when no grass maker was set.
    for (const std::unique_ptr<PlasticineItem>& item : items_)
        if (const std::shared_ptr<PlasticineGrass>& grass = item->Part().Grass())
            grass->KeepFliesClearOf(centre, radius);
}

// Dragging

void PlasticineBodyClip::LogDrag(const char* what, const PlasticineItem& item) const {
    // For example, "drag started item 12", using the segment index that InitBorder assigned.
    Game().LogEvent(std::string("drag ") + what + " item " + std::to_string(item.Part().SegmentIndex()));
}

// It checks 7 items on each side, 14 neighbours in all, and stops at the first one being dragged.
// Requiring at least 15 segments (1 + 2·7) keeps those neighbours distinct rather than wrapping
// round the ring.
bool PlasticineBodyClip::StartDragItemTouch(PlasticineItem& item, tarvel2d::Touch& touch) {
    bool refused = SegmentCount() < MinDragSegments;
    for (int32_t k = 1; k <= 7 && !refused; ++k) {
        refused = PlasticineUtil::GetItemCountDirection(&item, k, -1)->Part().IsDragged() ||
                  PlasticineUtil::GetItemCountDirection(&item, k, 1)->Part().IsDragged();
    }
    if (refused) {
        LogDrag("refused", item);
        return false;
    }
    // Scares the flies on the item and on two segments each side of it, with direction 0 so each
    // picks a side at random.
    item.Part().ScareFlyes(0);
    item.Next()->Part().ScareFlyes(0);
    item.Next()->Next()->Part().ScareFlyes(0);
    item.Previous()->Part().ScareFlyes(0);
    item.Previous()->Previous()->Part().ScareFlyes(0);
    // Keyed by the touch's address; starting again with the same touch replaces that touch's
    // earlier drag.
    draggings_[&touch] = std::make_shared<DraggingItem>(*Builder(), item, touch);
    LogDrag("started", item);
    return true;
}

// Always returns true. It resets the idle timer even for a touch that has no drag.
bool PlasticineBodyClip::TouchMove(tarvel2d::Touch& touch) {
    auto found = draggings_.find(&touch);
    if (found != draggings_.end()) {
        // A release by distance drops the drag while it runs.
        const std::shared_ptr<DraggingItem> drag = found->second;
        drag->Update();
    }
    timeSinceDragMove_ = 0.0f;
    return true;
}

void PlasticineBodyClip::StopDragTouch(tarvel2d::Touch& touch) {
    auto found = draggings_.find(&touch);
    if (found == draggings_.end())
        return;
    // The copy outlives the erase, so the drag can still be ended and logged.
    const std::shared_ptr<DraggingItem> drag = found->second;
    draggings_.erase(found);
    drag->SetDragging(false);
    LogDrag("ended", drag->Item());
}

// Drawing

void PlasticineBodyClip::InitBorder(LevelScene& game) {
    // Numbers the segments 0 to n-1 from the head. k ends as the segment count that sizes the wide
    // border.
    int32_t k = 0;
    PlasticineItem* item = head_;
    do {
        item->Part().SetSegmentIndex(k);
        item->Part().SetWideBorder(wideBorder_.get());
        ++k;
        item = item->Next();
    } while (item != head_);
    // The border's outer colour is fully transparent by default; the black and white styles use
    // clear versions of their own colours.
    Color out(0, 0, 0, 0);
    if (game.IsBlack())
        out = PlasticineConstants::BlackBlueClear;
    else if (game.IsWhite())
        out = PlasticineConstants::WhiteGroundClear;
    wideBorder_->SetSizeBorderColorBorderOutColor(k, fillSprite_->GetColor(), out);
}

// Makes one fill vertex per segment, at local (0, -0.10416666) divided by the Box2D scale. Each
// part records the index of its vertex in the fill.
void PlasticineBodyClip::InitFillSprite() {
    const float scale = Box2DConfig::DefaultConfig().Scale;
    std::vector<Vector2> outline;
    PlasticineItem* item = head_;
    do {
        PlasticinePartBodyClip& part = item->Part();
        part.SetFillVertexIndex(static_cast<int32_t>(outline.size()));
        part.SetFillSprite(fillSprite_.get());
        outline.push_back(part.WorldPoint(0.0f, -0.10416666f) / scale);
        item = item->Next();
    } while (item != head_);
    fillSprite_->InitVertices(static_cast<int32_t>(outline.size()));
    for (std::size_t i = 0; i < outline.size(); ++i)
        fillSprite_->SetVertexPosition(static_cast<int32_t>(i), outline[i]);
}

// Appends to points without clearing it. Each point is a segment's right end, raised offset +
// 0.41666666 in the segment's frame.
void PlasticineBodyClip::GetBorderVerticesOffset(std::vector<Vector2>& points, float offset) const {
    const float scale = Box2DConfig::DefaultConfig().Scale;
    PlasticineItem* item = head_;
    do {
        PlasticinePartBodyClip& part = item->Part();
        points.push_back(part.WorldPoint(part.Width() / 2.0f, offset + 0.41666666f) / scale);
        item = item->Next();
    } while (item != head_);
}

std::shared_ptr<PlasticineBorder> PlasticineBodyClip::CreateOutBorder(float offset) {
    std::vector<Vector2> points;
    GetBorderVerticesOffset(points, offset);
    LevelScene& game = Game();
    // The order decides overlaps: NewFriend is tested first, then black, then Bonus. A black style
    // in the Bonus chapter therefore gets the black outline.
    if (game.ChapterIndex() == Chapters::NewFriend)
        return PlasticineBorder::Make<NewFriendPlasticineBorder>(points);
    if (game.IsBlack())
        return PlasticineBorder::Make<BlackPlasticineBorder>(points);
    if (game.ChapterIndex() == Chapters::Bonus)
        return PlasticineBorder::Make<GreenPlasticineBorder>(points);
    return PlasticineBorder::Make<PlasticineBorder>(points);
}

void PlasticineBodyClip::UpdateGraphics(float dt) {
    // The target is taken before dt is added, so it is 102 on the frame where the elapsed time
    // first crosses 2 seconds.
    const int32_t target = timeSinceDragMove_ < 2.0f ? 102 : 0;
    timeSinceDragMove_ += dt;
    // The outlines and the fill are only drawn: made when something draws them.
    if (!tarvel2d::Tarvel2DGame::Drawn())
        return;
    const int32_t current = outBorder_->HighlightAlpha();
    const float gap = static_cast<float>(target - current);
    // Steps at most 5.1 per frame, truncated to an int. Rising from 0, it goes 0, 5, 10 … 100,
    // 102. Falling, it goes 102, 96 … 6, 0, because the truncation toward zero makes each step
    // down 6.
    const float next = std::abs(gap) > 5.1f ? static_cast<float>(current) + 5.1f * (gap > 0.0f ? 1.0f : -1.0f)
                                            : static_cast<float>(target);
    const int32_t alpha = static_cast<int32_t>(next);
    // Colours are rebuilt only when the alpha actually changes.
    if (alpha != current) {
        outBorder_->SetHighlightAlpha(alpha);
        outBorder_->CreateColors();
    }
    PlasticineItem* item = head_;
    do {
        item->Part().UpdateWideBorderAndFill();
        item = item->Next();
    } while (item != head_);
    if (highliteBorder_)
        highliteBorder_->Update(dt);
}

} // namespace lumbrix
