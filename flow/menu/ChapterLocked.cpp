/*
 * A locked chapter's planet: a tinted planet with a sign beside it showing the chapter's star
 * threshold between a lock and an energy icon, plus a smoke burst prepared in advance. Each Update
 * copies the depth of the replacement planet into SetDepth. The first time that depth is exactly
 * 1, it plays a sound and shakes. 0.4 s later DoExplode fades this node out, fades the replacement
 * in and drops the smoke into the parent. It then raises the exploded event at 1 s and removes
 * itself at 1.5 s. The timers capture only weak pointers, so a node already freed skips them.
 */
#include "flow/menu/ChapterLocked.h"

#include "config/ChapterStyle.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/NodeValues.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/scene/Sprite.h"
#include "engine/sound/SoundManager.h"
#include "engine/text/Label.h"
#include "engine/text/TextLayout.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Maths.h"
#include "flow/menu/MainMenu.h"
#include "flow/menu/PlanetsSpinner.h"
#include "flow/menu/Tablo.h"
#include "objects/particles/Explosion.h"
#include "widgets/Actions.h"
#include "widgets/text/LumbrixLabel.h"
#include "widgets/text/LumbrixLabelUtil.h"
#include "widgets/text/TextContrast.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lumbrix {

namespace {

// The box the sign's marks are laid out in, and the colour of its art before the tint.
constexpr tarvel2d::Vector2 SignSize{136.0f, 92.0f};
constexpr tarvel2d::Color SignArtColour{232, 232, 232, 255};
// The height of the sign's marks.
constexpr float SignRow = 46.0f;

} // namespace

ChapterLocked::ChapterLocked(int chapter, MainMenu* menu) : ChapterItem(chapter, menu) {
    // The smoke is built and configured here, so DoExplode only has to place it and hand it to the
    // parent.
    smoke_ = ParticleSystem::Make<Explosion>("common/McSmokeBlack");
    smoke_->SetRotation(tarvel2d::Maths::Pi / 2.0f);
    smoke_->GrowSpeed = -0.5f;
    smoke_->Settings.PositionX = {0.0f, 20.0f};
    smoke_->Settings.PositionY = {0.0f, 20.0f};
    smoke_->Settings.Speed = {220.0f, 60.0f};
    smoke_->Settings.Scale = {1.0f, 0.5f};
    smoke_->CreateOnStartPosition(75);
}

void ChapterLocked::CreateSprites() {
    tarvel2d::Tarvel2DGame& game = *tarvel2d::Tarvel2DGame::Instance();
    background_ = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData("planets/McPlanetLocked"));
    content_->AddChild(background_, 0);

    // Black chapters get the menu blue and all others the grey, and the planet, sign and icons all
    // take this colour.
    const tarvel2d::Color colour = ChapterStyle::IsBlack(Chapter()) ? MainMenu::MenuBlue : MainMenu::MenuGrey;
    tablo_ = std::make_shared<Tablo>(game.LoadSpriteData("planets/McPlanetTablo"));
    tablo_->SetScale(0.0f);
    tablo_->SetRotation(-tarvel2d::Maths::Pi / 2.0f);
    tablo_->SetPosition({-74.0f, 28.0f});
    tablo_->SetColor(colour);
    // The sign's marks are laid out for a sign of SignSize: larger art is drawn at that size, so the
    // sign stays beside its planet and clear of the logo.
    const tarvel2d::Vector2 art = tablo_->Size();
    // This only ever shrinks, keeping the aspect ratio: art 170 x 92 gives min(136/170, 92/92) =
    // 0.8, and art within SignSize is left as drawn.
    if (art.X > SignSize.X || art.Y > SignSize.Y)
        tablo_->SetTextureScale(tablo_->TextureScale() * std::min(SignSize.X / art.X, SignSize.Y / art.Y));
    content_->AddChild(tablo_, 0);
    background_->SetColor(colour);

    // A chapter index past the end of the threshold table shows 0 on the sign.
    const int threshold = Chapter() < static_cast<int>(PlanetsSpinner::ChapterThresholds.size())
                              ? PlanetsSpinner::ChapterThresholds[Chapter()]
                              : 0;
    auto label = LumbrixLabelUtil::CreateLabel(20.0f, "", true);
    label->SetTextString(std::to_string(threshold));
    label->SetAnchor({0.5f, 0.5f});
    label->SetAlignment(tarvel2d::TextAlign::Left);
    label->SetPendingAnchorY(std::nullopt);
    label->SetScale(label->Scale() * 0.8f);
    // The sign's colour, as far changed as it takes to read on the tinted sign.
    const tarvel2d::Color labelColour = TextContrast::Readable(
        ChapterStyle::IsBlack(Chapter()) ? tarvel2d::Color::Lerp(MainMenu::MenuGrey, colour, 0.7f) : colour,
        TextContrast::Tinted(SignArtColour, colour));
    label->SetColor(labelColour);
    tablo_->AddChild(label, 0);

    auto energy = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData("menu/McEnergyIcon"));
    tablo_->AddChild(energy, 0);
    auto lock = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData("menu/McLockIcon"));
    lock->SetColor(labelColour);
    tablo_->AddChild(lock, 0);

    // The lock, the count and the star side by side across the sign, none over another: the
    // count shrinks when the three would not fit.
    std::vector<tarvel2d::TextLine> lines;
    const tarvel2d::Vector2 text =
        tarvel2d::TextLayout::Build(label->Text(), label->Face(), label->EmSize(), label->LineHeight(),
                                    label->LineSpacing(), tarvel2d::Label::Margin, lines);
    const float lockWidth = lock->Size().X;
    const float energyWidth = energy->Size().X;
    float textWidth = text.X * label->ScaleX();
    // This is the width left for the count once both icons are placed across the narrower of
    // SignSize and the art: 136 - 30 - 30 = 76.
    const float room = std::min(SignSize.X, tablo_->Size().X) - lockWidth - energyWidth;
    // A count 95 wide in 76 of room is scaled by 76/95 = 0.8. When the icons alone fill the sign,
    // room is not positive and the count keeps its size.
    if (textWidth > room && room > 0.0f) {
        label->SetScale(label->Scale() * room / textWidth);
        textWidth = room;
    }
    // This is half the slack, so the row is centred: with 136 of width, a 30-unit lock, 40 of text
    // and a 30-unit star, the lock's frame starts at 18.
    const float left = (std::min(SignSize.X, tablo_->Size().X) - lockWidth - textWidth - energyWidth) / 2.0f;
    // Adding anchor times width turns each frame's left edge into the point the sprite is
    // positioned by. The label is centred, so it gets half its width instead.
    lock->SetPosition({left + lock->Anchor().X * lockWidth, SignRow});
    label->SetPosition({left + lockWidth + textWidth / 2.0f, SignRow});
    energy->SetPosition({left + lockWidth + textWidth + energy->Anchor().X * energyWidth, SignRow});

    blur_ = std::make_shared<tarvel2d::Sprite>(game.LoadSpriteData("planets/McChapterLockedBlur"));
    parts_.push_back(label);
    parts_.push_back(tablo_);
    parts_.push_back(energy);
}

// The sign opens once the depth passes 0.9, checked on every call, so it also closes when the
// depth falls back.
void ChapterLocked::SetDepth(float value) {
    ChapterItem::SetDepth(value);
    if (tablo_)
        tablo_->SetOpen(value > 0.9f);
    // The burst needs a replacement that is still alive and a depth of exactly 1.0, and the
    // exploded_ flag lets it run only once.
    if (exploded_ || replacement_.expired() || value != 1.0f)
        return;
    exploded_ = true;
    tarvel2d::SoundManager::PlaySound("boom0", 0.7f, 0.0f, 0.0f);
    Actions::ShakeWithDurationPositionOffsetCountScaleDiff(*this, 0.4f, {0.0f, 0.0f}, 5.0f, 20, 0.2f);
    std::weak_ptr<tarvel2d::Node> weak = weak_from_this();
    // The timer matches the 0.4 s shake, so the burst follows the shake as it ends.
    GetTweener().Start(0.4f).OnComplete([weak] {
        if (std::shared_ptr<tarvel2d::Node> self = weak.lock())
            static_cast<ChapterLocked&>(*self).DoExplode();
    });
}

void ChapterLocked::DoExplode() {
    tarvel2d::TweeningExtensions::FadeTo(*this, 0.35f, 0.0f);
    if (std::shared_ptr<ChapterItem> planet = replacement_.lock())
        tarvel2d::TweeningExtensions::FadeTo(*planet, 0.3f, 1.0f);
    // The smoke goes to the parent rather than this node, so it stays in place while this node
    // fades. It ignores the parent's opacity as well.
    smoke_->SetIgnoreParentOpacity(true);
    if (Node* parent = Parent()) {
        // Both nodes share the parent, so this node's position is already in the smoke's
        // coordinates. Without a parent, no smoke is shown.
        smoke_->SetPosition(Position());
        parent->AddChild(smoke_, 0);
    }
    std::weak_ptr<tarvel2d::Node> weak = weak_from_this();
    // The exploded event fires half a second before the node leaves its parent, while the node is
    // still reachable from the parent.
    GetTweener().Start(1.0f).OnComplete([weak] {
        if (std::shared_ptr<tarvel2d::Node> self = weak.lock())
            static_cast<ChapterLocked&>(*self).explodedEvent_.SendEvent();
    });
    GetTweener().Start(1.5f).OnComplete([weak] {
        if (std::shared_ptr<tarvel2d::Node> self = weak.lock())
            self->RemoveFromParent();
    });
}

void ChapterLocked::Update(float dt) {
    // The depth is copied before the base update, so the sign and the burst follow the real planet
    // in the same frame.
    if (std::shared_ptr<ChapterItem> planet = replacement_.lock())
        SetDepth(planet->Depth());
    ChapterItem::Update(dt);
}

} // namespace lumbrix
