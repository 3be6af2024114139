#pragma once

#include "flow/menu/ChapterItem.h"
#include "flow/menu/SceneBuilder.h"

#include <memory>
#include <vector>

namespace lumbrix {

class CosPropertyChanger;

// The ocean planet: swaying lianas, pulsing holes, and leaves that fly at the viewer as the planet
// comes to the centre. The leaves live in the menu's foreground layer, which owns them; the planet
// only looks at them.
class Chapter5 : public ChapterItem, private SceneHooks {
public:
    Chapter5(int chapter, MainMenu* menu) : ChapterItem(chapter, menu) {}

    void RefreshDepth() override;
    void Update(float dt) override;

    void CreateLianas();
    void CreateForegrounds();

    const std::shared_ptr<tarvel2d::Sprite>& Foreground() const { return foreground_; }
    const std::shared_ptr<tarvel2d::Sprite>& Ocean() const { return ocean_; }
    std::shared_ptr<tarvel2d::Node> Leaves() const { return leaves_.lock(); }
    std::shared_ptr<tarvel2d::Node> LeavesFrame() const { return leavesFrame_.lock(); }
    const std::vector<std::shared_ptr<CosPropertyChanger>>& PropertyChangers() const {
        return propertyChangers_;
    }

protected:
    void CreateSprites() override;

private:
    std::shared_ptr<tarvel2d::Node> MakeOwn(const SceneRow& row) override;
    void Made(const SceneRow& row, const std::shared_ptr<tarvel2d::Node>& node) override;

    std::shared_ptr<tarvel2d::Sprite> foreground_;
    std::shared_ptr<tarvel2d::Sprite> ocean_;
    std::weak_ptr<tarvel2d::Node> leaves_;
    std::weak_ptr<tarvel2d::Node> leavesFrame_;
    std::vector<std::shared_ptr<CosPropertyChanger>> propertyChangers_;
    // Degrees per second.
    float backgroundTurn_ = 0.0f;
    float oceanTurn_ = 0.0f;
};

} // namespace lumbrix
