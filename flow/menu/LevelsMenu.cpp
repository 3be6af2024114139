/*
 * Lays out one chapter's level grid on a base screen centred on the layer's origin. Items run left
 * to right along rows, first row at the top. The level table gives the files and the user's
 * progress decides which are open or locked. The last chapter can add a rose button for the final
 * level, which also shrinks the grid. The bonus chapter can add a notice that trails the grid by
 * 0.7 of its movement. Both click paths send through selectLevelEvent_ only while the grid's scale
 * equals restScale_, so clicks during its scale tween are ignored.
 */
#include "flow/menu/LevelsMenu.h"

#include "config/ChapterStyle.h"
#include "engine/Tarvel2DGame.h"
#include "engine/input/TouchArguments.h"
#include "engine/scene/SolidSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/text/TextLayout.h"
#include "progress/UserData.h"
#include "flow/menu/LevelItem.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "widgets/text/TextContrast.h"

#include <algorithm>

namespace lumbrix {

namespace {

// The base screen the grid is laid out on: 800 x 480 over 0.75.
constexpr float GridScreenWidth = 800.0f / 0.75f;
constexpr float GridScreenHeight = 480.0f / 0.75f;
constexpr tarvel2d::Color GridBonusColour{186, 251, 23, 255};
constexpr tarvel2d::Color GridNoticeText{45, 70, 0, 255};
// Between the notice's words and the edges of its art.
constexpr float NoticePadding = 24.0f;

} // namespace

LevelsMenu::LevelsMenu(int chapter, tarvel2d::Vector2 position) : chapter_(chapter) {
    restScale_ = 1.0f;
    basePosition_ = position;
    ClickableLayer::SetPosition(position);
    const tarvel2d::Vector2 half{GridScreenWidth / 2.0f, GridScreenHeight / 2.0f};
    // This is the top-left item's centre: x = 240 - 533.3 = -293.3 and y = 640 - 160 - 320 = 160
    // on the 1066.7 x 640 base screen.
    tarvel2d::Vector2 start = tarvel2d::Vector2{GridMarginX, GridScreenHeight - GridMarginY} - half;
    // The outer items sit GridMarginX and GridMarginY in from the edges, and the rest are spread
    // evenly between them: vertically 320 / (RowCount - 1).
    const tarvel2d::Vector2 spacing{
        (GridScreenWidth - 2.0f * GridMarginX) / static_cast<float>(LevelTable::ColumnCount - 1),
        (GridScreenHeight - 2.0f * GridMarginY) / static_cast<float>(LevelTable::RowCount - 1)};
    const std::vector<int>& files = LevelTable::LevelsList()[static_cast<std::size_t>(chapter)];
    const int count = static_cast<int>(files.size());
    // This chapter's grid is centred vertically on its own rows: 10 levels over 5 columns make 2
    // rows, so the first row sits half a spacing above the centre.
    if (chapter == Chapters::NewFriend)
        start.Y = static_cast<float>((count + LevelTable::ColumnCount - 1) / LevelTable::ColumnCount - 1) *
                  spacing.Y * 0.5f;

    UserData& progress = UserData::Instance();
    // The rose button comes before the items, because it raises start.Y through the reference and
    // the items are placed from start.
    if (progress.LastLevelOpen() && chapter == Chapters::Last)
        CreateRoseButton(start);

    for (int i = 0; i < count; ++i) {
        const int file = files[static_cast<std::size_t>(i)];
        const LevelPosition place = LevelTable::GetLevelPosition(file);
        const bool locked = place.LockedByChapterProgress();
        // A locked level is never open, whatever the unlocked count says.
        const bool open = progress.GetUnlockedLevels(place.Chapter) >= place.Level && !locked;
        auto item = std::make_shared<LevelItem>(file, open, locked);
        item->SetNormalScale(1.0925f);
        item->SetScale(1.0925f);
        AddChild(item, 0);
        item->SetPosition(start + tarvel2d::Vector2{static_cast<float>(i % LevelTable::ColumnCount) * spacing.X,
                                                    -static_cast<float>(i / LevelTable::ColumnCount) * spacing.Y});
        if (chapter == Chapters::NewFriend)
            item->SetColor(tarvel2d::Color::Lerp({128, 108, 141, 255}, tarvel2d::Color::White(), 0.5f));
        else if (chapter == Chapters::Bonus)
            item->SetColor(tarvel2d::Color::Lerp(GridBonusColour, tarvel2d::Color::White(), 0.5f));
        // The listener lives on the item, so it captures only a weak pointer; a strong one would
        // keep the item alive through its own listener.
        std::weak_ptr<tarvel2d::Node> weakItem = item;
        item->TouchEndEvent().AddListener(
            tarvel2d::Callback<tarvel2d::TouchArguments>([this, weakItem](tarvel2d::TouchArguments) {
                // The item is a child of this menu: alive while the item is.
                if (std::shared_ptr<tarvel2d::Node> clicked = weakItem.lock())
                    OnLevelClick(static_cast<LevelItem&>(*clicked));
            }));
        items_.push_back(item);
    }
    // The notice appears only while some bonus levels are still unavailable.
    if (chapter == Chapters::Bonus && progress.AvailableBonusLevels() < count)
        CreateUnlockButton(spacing.Y);
}

LevelsMenu::~LevelsMenu() = default;

void LevelsMenu::CreateRoseButton(tarvel2d::Vector2& start) {
    roseButton_ = std::make_shared<Button>("menu/McRoseButton", std::nullopt, std::nullopt);
    AddChild(roseButton_, 0);
    const float h = roseButton_->Size().Y;
    const tarvel2d::Vector2 half{GridScreenWidth / 2.0f, GridScreenHeight / 2.0f};
    // Relative to the centre, this is x 0 and y -160 - h/2 - 15, just below the bottom row's
    // centres at -160.
    roseButton_->SetPosition(tarvel2d::Vector2{GridScreenWidth / 2.0f, GridMarginY - h / 2.0f - 15.0f} -
                             half);
    roseButton_->TouchEndEvent().AddListener(
        tarvel2d::Callback<tarvel2d::TouchArguments>([this](tarvel2d::TouchArguments) { OnRoseClick(); }));
    roseButton_->SetNormalScale(1.15f);
    roseButton_->SetScale(1.15f);
    // The grid moves up by the button's half height less 15, making room below it.
    start.Y += h / 2.0f - 15.0f;
    // The rest scale changes with the scale, so rose and level clicks still pass their rest-scale
    // check.
    SetScale(0.85f);
    restScale_ = 0.85f;
    tarvel2d::Tarvel2DGame& game = *tarvel2d::Tarvel2DGame::Instance();
    // The two ornaments sit 56 units either side of the button, and the left one is mirrored by
    // its negative x scale.
    for (const float side : {1.0f, -1.0f}) {
        auto ornament = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData("menu/McVenzel"));
        ornament->SetPosition(roseButton_->Position() + tarvel2d::Vector2{56.0f * side, 0.0f});
        ornament->SetScaleVec({1.15f * side, 1.15f});
        AddChild(ornament, 0);
    }
}

void LevelsMenu::CreateUnlockButton(float spacingY) {
    // Integer division: 12 available levels over 5 columns count as 2 full rows, putting the
    // notice a row's spacing below the centre.
    unlockNoticeBase_ = {0.0f,
                         -static_cast<float>(UserData::Instance().AvailableBonusLevels() / LevelTable::ColumnCount) *
                             spacingY * 0.5f};
    unlockNotice_ = std::make_shared<tarvel2d::Sprite>(
        tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("menu/McGetMoreLevelsButton"));
    unlockNotice_->SetPosition(unlockNoticeBase_);
    unlockNotice_->SetScale(1.45f);
    unlockNotice_->SetColor(GridBonusColour);
    AddChild(unlockNotice_, 0);
    auto label = LumbrixLabelUtil::CreateLabel(20.0f, "COMPLETE_MORE_CHAPTERS", true);
    // Dark on the lime notice, not tinted with it, and small enough to stay on it.
    label->SetIgnoreParentColor(true);
    label->SetColor(TextContrast::Readable(GridNoticeText, GridBonusColour));
    std::vector<tarvel2d::TextLine> lines;
    const tarvel2d::Vector2 text =
        tarvel2d::TextLayout::Build(label->Text(), label->Face(), label->EmSize(), label->LineHeight(),
                                    label->LineSpacing(), tarvel2d::Label::Margin, lines);
    // The room is the notice art less the padding on both sides (48 across) and once in height
    // (24).
    const tarvel2d::Vector2 room = unlockNotice_->Size() - tarvel2d::Vector2{2.0f, 1.0f} * NoticePadding;
    float scale = label->Scale() * 0.75f;
    // The label takes the smallest of 0.75 of its own scale and the two fits. Text 300 x 30 in
    // room 200 x 60 gives min(0.75, 0.67, 2) = 0.67. An empty text keeps the 0.75.
    if (text.X > 0.0f && text.Y > 0.0f)
        scale = std::min({scale, room.X / text.X, room.Y / text.Y});
    label->SetScale(scale);
    label->SetPosition({0.0f, 6.0f});
    // A plate of the notice's colour under the words, so no mark of the art shows through them. It
    // takes the label's box: the label centres its first line on its point (its vertical anchor
    // becomes a half over the number of lines), so the plate hangs from the same point.
    auto plate = std::make_shared<tarvel2d::SolidSprite>(
        tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("menu/whitePixel"));
    // One line gives an anchor of 0.5 and two give 0.25, matching where the label hangs its first
    // line.
    plate->SetAnchor({0.5f, lines.empty() ? 0.5f : 0.5f / static_cast<float>(lines.size())});
    const tarvel2d::Vector2 pixel = plate->Size();
    if (pixel.X > 0.0f && pixel.Y > 0.0f)
        plate->SetScaleVec({text.X * scale / pixel.X, text.Y * scale / pixel.Y});
    plate->SetPosition(label->Position());
    unlockNotice_->AddChild(plate, 0);
    unlockNotice_->AddChild(label, 0);
}

void LevelsMenu::SetPosition(tarvel2d::Vector2 v) {
    // The notice is repositioned after the layer, from the offset against basePosition_: a grid
    // 100 right of its base puts the notice 70 right of its own base.
    ClickableLayer::SetPosition(v);
    if (unlockNotice_)
        unlockNotice_->SetPosition(unlockNoticeBase_ + (v - basePosition_) * 0.7f);
}

void LevelsMenu::Rebase(tarvel2d::Vector2 v) {
    // The base is set before moving, so the notice's offset is zero at the new place.
    basePosition_ = v;
    SetPosition(v);
}

float LevelsMenu::Top() const {
    // This starts at 0, so an empty grid, or one with every tile below the origin, reports 0.
    float top = 0.0f;
    for (const std::shared_ptr<LevelItem>& item : items_)
        top = std::max(top, item->Y() + item->Size().Y * item->ScaleY() / 2.0f);
    return top;
}

void LevelsMenu::OnLevelClick(LevelItem& item) {
    // Touch goes off on any level click, but the level is only sent when the grid is at rest
    // scale.
    SetInteractionsEnabled(false);
    if (Scale() != restScale_)
        return;
    // The receiver may take the grid down with it.
    std::shared_ptr<tarvel2d::Node> self = weak_from_this().lock();
    selectLevelEvent_.SendObject(item.FileIndex());
}

void LevelsMenu::OnRoseClick() {
    if (Scale() != restScale_)
        return;
    std::shared_ptr<tarvel2d::Node> self = weak_from_this().lock();
    // A rose click always selects the final level's file, under the same rest-scale check as a
    // level click.
    selectLevelEvent_.SendObject(LevelTable::FinalLevelFile);
}

} // namespace lumbrix
