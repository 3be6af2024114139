#pragma once

#include "flow/menu/ChapterItem.h"
#include "flow/menu/SceneBuilder.h"

namespace lumbrix {

// The green planet in a swarm of butterflies.
class Chapter7 : public ChapterItem, private SceneHooks {
public:
    Chapter7(int chapter, MainMenu* menu) : ChapterItem(chapter, menu) {}

protected:
    void CreateSprites() override { SceneBuilder::Build(*this, ChapterScenes::Scene(Chapter()), *this); }
};

} // namespace lumbrix
