#include "flow/menu/ChapterPlanets.h"

#include "engine/Tarvel2DGame.h"
#include "engine/scene/Sprite.h"
#include "engine/util/Exceptions.h"
#include "flow/menu/ChapterItem.h"

namespace lumbrix {

namespace {

// A planet of its chapter's body and blur only.
class PlainChapterPlanet : public ChapterItem {
public:
    PlainChapterPlanet(int chapter, MainMenu* menu) : ChapterItem(chapter, menu) {}

protected:
    void CreateSprites() override {
        tarvel2d::Tarvel2DGame& game = *tarvel2d::Tarvel2DGame::Instance();
        const ChapterPlanets::Look& look = ChapterPlanets::Looks()[static_cast<std::size_t>(Chapter())];
        background_ = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData(look.Background));
        blur_ = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData(look.Blur));
        content_->AddChild(background_, 0);
    }
};

std::shared_ptr<ChapterItem> MakePlainChapterPlanet(int chapter, MainMenu* menu) {
    return ChapterItem::Make<PlainChapterPlanet>(chapter, menu);
}

} // namespace

const std::array<ChapterPlanets::Look, 7>& ChapterPlanets::Looks() {
    static const std::array<Look, 7> looks{{
        {"planets/McPlanet1Background", "planets/McChapter1Blur"},
        {"planets/McPlanet2Background", "planets/McChapter2Blur"},
        {"planets/McPlanet3Background", "planets/McChapter3Blur"},
        {"menu2/McPlanet4Background", "menu2/McChapter4Blur"},
        {"menu2/McPlanet5Background", "menu2/McPlanet5Blur"},
        {"newFriend/McPlanetVBackground", "newFriend/McChapterVBlur"},
        {"chapter6/McChapter6Background", "chapter6/McChapter6Background"},
    }};
    return looks;
}

const std::array<ChapterPlanets::Factory, 7>& ChapterPlanets::Factories() {
    static const std::array<Factory, 7> factories{
        MakePlainChapterPlanet, MakePlainChapterPlanet, MakePlainChapterPlanet, MakePlainChapterPlanet,
        MakePlainChapterPlanet, MakePlainChapterPlanet, MakePlainChapterPlanet,
    };
    return factories;
}

std::shared_ptr<ChapterItem> ChapterPlanets::Create(int chapter, MainMenu* menu) {
    if (chapter < 0 || chapter >= 7)
        throw tarvel2d::ArgumentOutOfRangeException("chapter", "A planet's chapter index is 0..6.");
    return Factories()[static_cast<std::size_t>(chapter)](chapter, menu);
}

} // namespace lumbrix
