#include "objects/ending/IntroPlayer.h"

#include "engine/Tarvel2DGame.h"
#include "engine/animation/NodeValues.h"
#include "engine/scene/Sprite.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenObject.h"
#include "widgets/text/LumbrixLabelUtil.h"

#include <algorithm>

namespace lumbrix {

using tarvel2d::NodeValues;
using tarvel2d::Vector2;

namespace {

// The titles play while the first level's night veil is still up: light text reads on the dark
// scenery for as long as they show, as the day slowly comes up behind them.
constexpr tarvel2d::Color CreditColour{255, 255, 255, 255};

} // namespace

IntroPlayer::IntroPlayer(Vector2 levelSize) {
    centre_ = {0.5f * levelSize.X, 0.7f * levelSize.Y};
    levelWidth_ = levelSize.X;
    After(2.0f, &IntroPlayer::PlayItem);
}

void IntroPlayer::After(float delay, void (IntroPlayer::*member)()) {
    // The tweener is this node's own and goes with it.
    GetTweener().Start(delay).OnComplete([this, member] { (this->*member)(); });
}

void IntroPlayer::FadeItemShowTime(tarvel2d::Node& node, float showTime) {
    node.SetOpacityFloat(0.0f);
    node.GetTweener()
        .StartSequence(0.8f)
        .Tween(NodeValues::Opacity, 1.0f)
        .Add(showTime)
        .Add(0.8f)
        .Tween(NodeValues::Opacity, 0.0f)
        .OnComplete(NodeValues::HideAction);
}

void IntroPlayer::PlayItem() {
    if (creditTitles_.empty()) {
        PlayInspired();
        return;
    }
    ShowTitle(creditTitles_.back());
    creditTitles_.pop_back();
    After(3.75f, &IntroPlayer::PlayItem);
}

void IntroPlayer::ShowTitle(const std::string& key) {
    // One label a title: a language joins the role and its people as its grammar wants.
    std::shared_ptr<LumbrixLabel> title = LumbrixLabelUtil::CreateMultilineLabel(15.0f, key);
    title->SetColor(CreditColour);
    title->SetPosition(centre_);
    AddChild(title, 0);
    FadeItemShowTime(*title, 1.5f);
}

void IntroPlayer::PlayInspired() {
    std::shared_ptr<LumbrixLabel> label = LumbrixLabelUtil::CreateMultilineLabel(15.0f, "INSPIRED_BY");
    label->SetColor(CreditColour);
    label->SetPosition(centre_ + Vector2(-40.0f, 0.0f));
    AddChild(label, 0);
    FadeItemShowTime(*label, 1.5f);
    if (LumbrixLabelUtil::IsUnsupported()) {
        auto picture = std::make_shared<tarvel2d::Sprite>(
            tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("level1/McInspired"));
        // Beside the line, as a name beside its role: the line ends left of the centre and the
        // picture starts right of it, so neither covers the other.
        label->SetAnchorX(1.0f);
        label->SetPosition(centre_ + Vector2(-10.0f, 0.0f));
        // At most three tenths of the level's width, so it stays clear of the buttons at the side.
        const float width = picture->Size().X;
        const float scale = width > 0.0f ? std::min(1.0f, 0.3f * levelWidth_ / width) : 1.0f;
        picture->SetScale(scale);
        picture->SetPosition(centre_ + Vector2(10.0f + picture->Anchor().X * width * scale, 0.0f));
        AddChild(picture, 0);
        FadeItemShowTime(*picture, 1.5f);
    }
    After(6.0f, &IntroPlayer::PlayLogo);
}

void IntroPlayer::PlayLogo() {
    auto logo = std::make_shared<tarvel2d::Sprite>(
        tarvel2d::Tarvel2DGame::Instance()->LoadSpriteData("level1/McIntroLogo"));
    logo->SetPosition(centre_);
    AddChild(logo, 0);
    FadeItemShowTime(*logo, 6.0f);
}

} // namespace lumbrix
