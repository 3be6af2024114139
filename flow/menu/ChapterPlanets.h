#pragma once

#include <array>
#include <functional>
#include <memory>

namespace lumbrix {

class ChapterItem;
class MainMenu;

// The seven planet factories of the carousel, in chapter order: chapter index i is the scene
// Chapter(i + 1).
class ChapterPlanets {
public:
    using Factory = std::function<std::shared_ptr<ChapterItem>(int chapter, MainMenu* menu)>;

    static const std::array<Factory, 7>& Factories();
    // The chapter's own planet; chapter index 0..6.
    static std::shared_ptr<ChapterItem> Create(int chapter, MainMenu* menu);
};

} // namespace lumbrix
