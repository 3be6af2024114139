#pragma once

#include "flow/menu/ChapterItem.h"
#include "flow/menu/SceneBuilder.h"

namespace lumbrix {

// Turning rings.
class Chapter6 : public ChapterItem, private SceneHooks {
public:
    Chapter6(int chapter, MainMenu* menu) : ChapterItem(chapter, menu) {}

protected:
    void CreateSprites() override { SceneBuilder::Build(*this, ChapterScenes::Scene(Chapter()), *this); }
};

} // namespace lumbrix
