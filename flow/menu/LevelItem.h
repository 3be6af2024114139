#pragma once

#include "widgets/Button.h"

namespace lumbrix {

// A level's tile in the grid: open, closed (no touch) or locked by the chapter's progress (faded,
// no number), with its number and, when open, its three energy marks.
class LevelItem : public Button {
public:
    // The box a tile's art is fitted into; what is drawn is what takes the touch.
    static constexpr tarvel2d::Vector2 TileSize{100.0f, 80.0f};

    LevelItem(int file, bool open, bool locked);

    int FileIndex() const { return fileIndex_; }
    int Slot() const { return slot_; }
    bool Open() const { return open_; }
    // The number, or none on a locked tile.
    const std::shared_ptr<tarvel2d::Node>& Number() const { return number_; }
    const std::vector<std::shared_ptr<tarvel2d::Sprite>>& Marks() const { return marks_; }

    void TouchEnd(tarvel2d::Touch& touch) override;

    // The digit's sprite in the chapter's number colour.
    static std::shared_ptr<tarvel2d::Sprite> CreateDigitChapter(int digit, int chapter, bool open);

private:
    void CreateLabel(int chapter);

    std::shared_ptr<tarvel2d::Node> number_;
    std::vector<std::shared_ptr<tarvel2d::Sprite>> marks_;
    int fileIndex_;
    int slot_ = 0;
    bool open_;
};

} // namespace lumbrix
