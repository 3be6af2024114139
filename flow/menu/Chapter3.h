/*
 * Declares the gear chapter. Its scene comes from the chapter's scene table, and AddShesterna
 * forwards to SceneBuilder's helper with this planet as the target.
 */
#pragma once

#include "flow/menu/ChapterItem.h"
#include "flow/menu/SceneBuilder.h"

#include <string>

namespace lumbrix {

class RotatingSprite;

// Turning gears.
class Chapter3 : public ChapterItem, private SceneHooks {
public:
    Chapter3(int chapter, MainMenu* menu) : ChapterItem(chapter, menu) {}

    std::shared_ptr<RotatingSprite> AddShesterna(const std::string& name, float speed,
                                                 tarvel2d::Vector2 position) {
        return SceneBuilder::AddShesterna(*this, name, speed, position);
    }

protected:
    void CreateSprites() override { SceneBuilder::Build(*this, ChapterScenes::Scene(Chapter()), *this); }
};

} // namespace lumbrix
