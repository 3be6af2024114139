#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace lumbrix {

class ChapterItem;
class MainMenu;

// The seven planet factories of the carousel, in chapter order. Each planet shows for now only its
// chapter's body and blur; the chapter scenes take their places here.
class ChapterPlanets {
public:
    using Factory = std::function<std::shared_ptr<ChapterItem>(int chapter, MainMenu* menu)>;

    static const std::array<Factory, 7>& Factories();
    // The chapter's own planet; chapter index 0..6.
    static std::shared_ptr<ChapterItem> Create(int chapter, MainMenu* menu);

    // The content names of a chapter's planet body and its blur.
    struct Look {
        const char* Background;
        const char* Blur;
    };
    static const std::array<Look, 7>& Looks();
};

} // namespace lumbrix
