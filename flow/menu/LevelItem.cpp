#include "flow/menu/LevelItem.h"

#include "config/ChapterStyle.h"
#include "engine/Tarvel2DGame.h"
#include "engine/scene/Sprite.h"
#include "progress/LevelTable.h"
#include "progress/UserData.h"

#include <algorithm>

namespace lumbrix {

namespace {

constexpr tarvel2d::Color LevelItemBlue{26, 70, 99, 255};
// The distance between the centres of a number's two digits, in digit widths.
constexpr float DigitPitch = 0.92f;

// Scales the art so that it fits the tile's box, whatever size it was drawn at.
void FitToTile(tarvel2d::Sprite& sprite) {
    const tarvel2d::Vector2 art = sprite.Size();
    if (art.X <= 0.0f || art.Y <= 0.0f)
        return;
    const float fit = std::min(LevelItem::TileSize.X / art.X, LevelItem::TileSize.Y / art.Y);
    sprite.SetTextureScale(sprite.TextureScale() * fit);
    sprite.MarkBoundsStale();
}

// The x of a sprite's anchor when its frame is centred on centre.
float AnchorFromCentre(const tarvel2d::Sprite& sprite, float centre) {
    return centre + (sprite.Anchor().X - 0.5f) * sprite.Size().X;
}

tarvel2d::Color ItemDigitColour(int chapter) {
    return ChapterStyle::IsBlack(chapter)
               ? tarvel2d::Color::Lerp(tarvel2d::Color::White(), LevelItemBlue, 0.5f)
               : tarvel2d::Color(150, 150, 150, 255);
}

} // namespace

LevelItem::LevelItem(int file, bool open, bool locked)
    : Button(open ? "menu/McLevelItemBackground" : "menu/McLevelItemInactive", "menu/McLevelItemSelected",
             std::nullopt),
      fileIndex_(file), open_(open) {
    const LevelPosition position = LevelTable::GetLevelPosition(file);
    slot_ = position.Level;
    FitToTile(*this);
    if (PressedSprite())
        FitToTile(*PressedSprite());
    SetEnabled(open);
    if (locked)
        SetOpacityFloat(0.5f);
    else
        CreateLabel(position.Chapter);
    if (!open) {
        if (ChapterStyle::IsBlack(position.Chapter))
            SetColor(tarvel2d::Color::Lerp(tarvel2d::Color::White(), LevelItemBlue, 0.7f));
        return;
    }
    tarvel2d::Tarvel2DGame& game = *tarvel2d::Tarvel2DGame::Instance();
    const std::optional<LevelData> record = UserData::Instance().GetLevelData(position.GlobalPosition());
    for (int i = 0; i < 3; ++i) {
        const bool lit = record && i < record->Stars;
        auto mark = std::make_shared<tarvel2d::Sprite>(
            game.LoadSpriteData(lit ? "menu/McLevelEnergy" : "menu/McLevelEnergyInactive"));
        mark->SetPosition({36.0f, static_cast<float>(i - 1) * 22.0f});
        mark->SetIgnoreParentColor(lit);
        AddChild(mark, 0);
        marks_.push_back(mark);
    }
}

void LevelItem::CreateLabel(int chapter) {
    const int n = slot_ + 1;
    if (n <= 9) {
        number_ = CreateDigitChapter(n, chapter, open_);
    } else {
        // The two digits close together as one number: the frames are a little wider than the
        // figures drawn in them, so they overlap by a little.
        number_ = std::make_shared<tarvel2d::Node>();
        auto tens = CreateDigitChapter(n / 10 % 10, chapter, open_);
        auto units = CreateDigitChapter(n % 10, chapter, open_);
        const float half = DigitPitch * (tens->Size().X + units->Size().X) / 4.0f;
        tens->SetPosition({AnchorFromCentre(*tens, -half), 0.0f});
        units->SetPosition({AnchorFromCentre(*units, half), 0.0f});
        number_->AddChild(tens, 0);
        number_->AddChild(units, 0);
    }
    number_->SetPosition({-11.0f, 0.0f});
    AddChild(number_, 0);
}

std::shared_ptr<tarvel2d::Sprite> LevelItem::CreateDigitChapter(int digit, int chapter, bool open) {
    auto sprite = std::make_shared<tarvel2d::Sprite>(
        tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("menu/McLevels" + std::to_string(digit)));
    sprite->SetColor(ItemDigitColour(chapter));
    if (!open)
        sprite->SetOpacityFloat((ChapterStyle::IsBlack(chapter) ? 150.0f : 80.0f) / 255.0f);
    return sprite;
}

void LevelItem::TouchEnd(tarvel2d::Touch& touch) {
    if (open_)
        Button::TouchEnd(touch);
}

} // namespace lumbrix
