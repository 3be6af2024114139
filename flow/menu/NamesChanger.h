#pragma once

#include "engine/scene/Node.h"
#include "engine/util/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

// The strip of chapter titles: the titles slide sideways in step with the carousel, 1300 units
// apart, showing the one or two nearest.
class NamesChanger : public tarvel2d::Node {
public:
    // room: the widest a title may be, centred on the strip's origin, in the units of the strip's
    // parent; a wider title is scaled down to it.
    NamesChanger(float scale, float room);

    float CurrentIndex() const { return currentIndex_; }
    void SetCurrentIndex(float v);
    const std::vector<std::shared_ptr<tarvel2d::Node>>& Names() const { return names_; }

    // A label of the chapter's name in the chapter's title colour.
    static std::shared_ptr<tarvel2d::Node> CreateChapterName(int chapter);
    static std::shared_ptr<tarvel2d::Node> CreateChapterLabel(const std::string& key, tarvel2d::Color colour);
    static std::shared_ptr<tarvel2d::Node> CreateLabelColor(const std::string& text, tarvel2d::Color colour,
                                                            float size);

private:
    std::vector<std::shared_ptr<tarvel2d::Node>> names_;
    float currentIndex_ = -1.0f;
};

} // namespace lumbrix
