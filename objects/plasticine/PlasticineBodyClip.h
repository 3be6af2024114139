#pragma once

#include "world/LumbrixBodyClip.h"
#include "engine/util/Vector2.h"
#include "world/capabilities/IRestartable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace tarvel2d {
class Touch;
}

namespace lumbrix {

class DraggingItem;
class PlasticineBorder;
class PlasticineHighliteBorder;
class PlasticineItem;
class PlasticineSprite;
class PlasticineWideBorder;

// A deformable ground built from its closed outline: a ring of segments the player presses and
// pulls into bumps and dents, drawn as a fill with a band, a soft top edge, a lit rim and an outline
// at the pull limit. It has no body of its own; it owns its segments and its drawing nodes, which
// leave the level with it.
class PlasticineBodyClip : public LumbrixBodyClip, public IRestartable {
public:
    // Make with Make, which also registers the ground with the running level. points: the outline,
    // physics units, clockwise for a ground whose top faces up.
    PlasticineBodyClip(LevelBuilderBase* builder,
                       const std::shared_ptr<std::vector<tarvel2d::Vector2>>& points,
                       std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config);
    ~PlasticineBodyClip() override;
    static std::shared_ptr<PlasticineBodyClip>
    Make(LevelBuilderBase* builder, const std::shared_ptr<std::vector<tarvel2d::Vector2>>& points,
         std::shared_ptr<tarvel2d::Node> clip, std::shared_ptr<Hashtable> config);

    // Every segment heads back to its rest pose.
    void Restart() override;
    // The flies over every segment's grass keep off a circle (level pixels).
    void KeepFliesClearOf(tarvel2d::Vector2 centre, float radius);
    // Once per frame after the objects' update: the outline's fade, the segments' vertices, the rim.
    void UpdateGraphics(float dt);

    // False when the ring is too short to bend or a running drag is within 7 items.
    bool StartDragItemTouch(PlasticineItem& item, tarvel2d::Touch& touch);
    bool TouchMove(tarvel2d::Touch& touch);
    void StopDragTouch(tarvel2d::Touch& touch);

    // Drawing set-up.
    void InitBorder(LevelScene& game);
    void InitFillSprite();
    std::shared_ptr<PlasticineBorder> CreateOutBorder(float offset);
    // The segments' ends lifted offset above the surface line, from the initial shape, pixels.
    void GetBorderVerticesOffset(std::vector<tarvel2d::Vector2>& points, float offset) const;

    PlasticineItem& Head() const { return *head_; }
    PlasticineItem& LeftmostItem() const { return *leftmost_; }
    int32_t SegmentCount() const { return static_cast<int32_t>(items_.size()); }
    const std::shared_ptr<PlasticineSprite>& FillSprite() const { return fillSprite_; }
    const std::shared_ptr<PlasticineWideBorder>& WideBorder() const { return wideBorder_; }
    const std::shared_ptr<PlasticineHighliteBorder>& HighliteBorder() const { return highliteBorder_; }
    const std::shared_ptr<PlasticineBorder>& OutBorder() const { return outBorder_; }
    const std::map<tarvel2d::Touch*, std::shared_ptr<DraggingItem>>& Draggings() const { return draggings_; }
    float TimeSinceDragMove() const { return timeSinceDragMove_; }

    // Rings shorter than a drag's span cannot be bent.
    static constexpr int32_t MinDragSegments = 15;

private:
    void LogDrag(const char* what, const PlasticineItem& item) const;

    std::map<tarvel2d::Touch*, std::shared_ptr<DraggingItem>> draggings_;
    std::vector<std::unique_ptr<PlasticineItem>> items_;
    std::shared_ptr<PlasticineSprite> fillSprite_;
    std::shared_ptr<PlasticineHighliteBorder> highliteBorder_;
    std::shared_ptr<PlasticineWideBorder> wideBorder_;
    std::shared_ptr<PlasticineBorder> outBorder_;
    PlasticineItem* leftmost_ = nullptr;
    PlasticineItem* head_ = nullptr;
    float timeSinceDragMove_;
};

} // namespace lumbrix
