/*
 * Builds the closing screen's node tree once, in the constructor: a black shade fading up to
 * 150/255, and one text node holding the title, the credits heading, the role and name pairs and a
 * closing line, all placed relative to that node so moving it moves them together. Each Update
 * works out textPosition_ from the slow scroll, the fling velocity and the pull back inside
 * MinY..MaxY, then writes it to the text node. While a finger holds the text, the touch handlers
 * move it instead, and the scroll, fling and hidden timer pause. The screen registers as a touch
 * listener in its constructor and unregisters once, through StopListening, from Dispose or the
 * destructor, whichever runs first.
 */
#include "objects/ending/Outro.h"

#include "config/LumbrixConfig.h"
#include "config/ScreenConstants.h"
#include "engine/Tarvel2DGame.h"
#include "engine/animation/TweeningExtensions.h"
#include "engine/input/Touch.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Exceptions.h"
#include "engine/util/Maths.h"
#include "widgets/RootShade.h"
#include "widgets/text/LumbrixLabelUtil.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

using tarvel2d::Color;
using tarvel2d::Vector2;

float Outro::ScrollSpeed() {
    // The language is read once per run, so this is fixed for the run too.
    return LumbrixLabelUtil::IsCjk() ? 30.0f : 15.0f;
}

Outro::Outro(bool roseSaved) {
    tarvel2d::Tarvel2DGame& game = *tarvel2d::Tarvel2DGame::Instance();
    game.Touches().AddListener(this, 0);
    // Records the registration so StopListening removes it only once.
    listening_ = true;

    background_ = std::make_shared<RootShade>(Color(0, 0, 0), LumbrixConfig::RootSize());
    background_->SetOpacityFloat(0.0f);
    tarvel2d::TweeningExtensions::FadeTo(*background_, 2.0f, 150.0f / 255.0f);
    AddChild(background_, 0);

    textNode_ = std::make_shared<Node>();
    // Starts at MinY, the lower bound, so the text begins low and rises toward MaxY.
    textPosition_ = {ScreenConstants::ScreenCenter.X, MinY};
    textNode_->SetPosition(textPosition_);
    AddChild(textNode_, 0);

    title_ = LumbrixLabelUtil::CreateMultilineLabel(22.0f, roseSaved ? "YOU_DID_IT" : "YOU_TRIED_HARD");
    title_->SetPosition({0.0f, 160.0f});
    title_->SetColor(Color(255, 255, 255));
    textNode_->AddChild(title_, 0);

    std::shared_ptr<LumbrixLabel> credits = LumbrixLabelUtil::CreateMultilineLabel(16.0f, "CREDITS");
    credits->SetPosition({0.0f, -348.0f});
    credits->SetColor(Color(255, 255, 255));
    textNode_->AddChild(credits, 0);

    // Credit lines start 42 px below the credits heading and step down 30 px each, so the seven
    // calls leave linePosition_ at -390 - 7 * 30 = -600.
    linePosition_ = {0.0f, -390.0f};
    AddCreditsRight("GRAPHIC_ARTISTS", "RUNE_VASKET");
    // No role key: a second name under the previous role, with no role label on its line.
    AddCreditsRight(std::nullopt, "ELMAR_PODRAW");
    AddCreditsRight("COMPOSER", "ALDO_FENN");
    AddCreditsRight("SFX_BY", "OSKA_BRENNEL");
    AddCreditsRight("PRODUCER", "LUD_MARROWAY");
    AddCreditsRight("IDEA", "NILSO_ODERANT");
    AddCreditsRight("EVERYTHING_ELSE", "TAVO_KREL");

    std::shared_ptr<LumbrixLabel> stars = LumbrixLabelUtil::CreateLabel(16.0f, "STARS", true);
    // A line below the last credit, apart from it.
    stars->SetPosition(linePosition_ + Vector2(0.0f, -20.0f));
    stars->SetColor(Color(255, 255, 255));
    textNode_->AddChild(stars, 0);

    textVisible_ = true;
    hiddenTime_ = 0.0f;
}

Outro::~Outro() {
    StopListening();
}

// Clears the flag before anything else, so a second call returns at once; with no game instance
// left there is nothing to unregister from.
void Outro::StopListening() {
    if (!listening_)
        return;
    listening_ = false;
    tarvel2d::Tarvel2DGame* game = tarvel2d::Tarvel2DGame::Instance();
    if (game == nullptr)
        return;
    try {
        game->Touches().RemoveListener(this);
    } catch (const tarvel2d::KeyNotFoundException&) {
        // Registered with a game that has gone since: nothing to remove.
    }
}

void Outro::Dispose(bool disposing) {
    Node::Dispose(disposing);
    StopListening();
    // The touch is not owned here, and once disposed the screen no longer gets its end event, so
    // the pointer must not outlive this call.
    heldTouch_ = nullptr;
}

void Outro::AddCreditsRight(const std::optional<std::string>& roleKey,
                            const std::optional<std::string>& nameKey) {
    // Role labels are right-anchored Gap px left of centre and names left-anchored Gap px right of
    // it, so each pair meets across a 40 px gutter.
    auto place = [this](const std::string& key, Vector2 anchor, Vector2 at) {
        std::shared_ptr<LumbrixLabel> label = LumbrixLabelUtil::CreateLabel(16.0f, key, true);
        label->SetColor(Color(255, 255, 255));
        // Set outright: the vertical anchor label creation leaves pending would undo it.
        label->SetPendingAnchorY(std::nullopt);
        label->SetAnchor(anchor);
        label->SetPosition(at);
        textNode_->AddChild(label, 0);
    };
    if (roleKey)
        place(*roleKey, {1.0f, 0.5f}, linePosition_ + Vector2(-Gap, 0.0f));
    if (nameKey)
        place(*nameKey, {0.0f, 0.5f}, linePosition_ + Vector2(Gap, 0.0f));
    NextLine();
}

void Outro::StepVelocity() {
    // Decays toward zero by a twentieth of the velocity, with at least 1 per call: 60 becomes 57
    // and 10 becomes 9.
    velocity_ = tarvel2d::Maths::StepTo(velocity_, 0.0f, std::max(std::fabs(velocity_) / 20.0f, 1.0f));
}

void Outro::Update(float dt) {
    Node::Update(dt);
    if (heldTouch_ != nullptr) {
        // A held finger keeps the hidden timer at zero, so a touch brings faded text back.
        hiddenTime_ = 0.0f;
    } else {
        if (textPosition_.Y < MaxY)
            textPosition_.Y += ScrollSpeed() * dt;
        // Velocity is in pixels per 1/30 s, so 30 * dt turns it into this frame's share: 10 at dt
        // = 1/60 moves the text 5 px.
        textPosition_.Y += velocity_ * dt * 30.0f;
        StepVelocity();
        float correction = 0.0f;
        // Past either bound, a fifth of the excess is pulled back each frame: at Y = 800, MaxY 760
        // gives -8 px, moving the text to 792.
        if (textPosition_.Y < MinY)
            correction = (MinY - textPosition_.Y) / 5.0f;
        if (textPosition_.Y > MaxY)
            correction = (MaxY - textPosition_.Y) / 5.0f;
        // Only a held finger clears this timer, so time spent at the top still counts after the
        // text springs back a little.
        if (textPosition_.Y >= MaxY)
            hiddenTime_ += dt;
        if (correction != 0.0f) {
            textPosition_.Y += correction;
            // A second decay damps a fling harder while it is out of bounds.
            StepVelocity();
        }
    }
    // After more than 5 s at the top the text fades out.
    SetTextVisible(hiddenTime_ <= 5.0f);
    textNode_->SetPosition(textPosition_);
}

void Outro::SetTextVisible(bool visible) {
    if (visible == textVisible_)
        return;
    textVisible_ = visible;
    // Drops any fade still running so it cannot keep working against the new one.
    textNode_->GetTweener().Clean();
    tarvel2d::TweeningExtensions::FadeTo(*textNode_, 2.0f, visible ? 1.0f : 0.0f);
}

Vector2 Outro::ToOutro(const tarvel2d::Touch& touch) {
    return GlobalToLocal(touch.Position(), true);
}

bool Outro::TouchBegin(tarvel2d::Touch& touch) {
    // Only one finger drags at a time; any further touch is declined until it lifts.
    if (heldTouch_ != nullptr)
        return false;
    // A new grab stops any fling still coasting.
    velocity_ = 0.0f;
    heldTouch_ = &touch;
    lastTouch_ = ToOutro(touch);
    return true;
}

bool Outro::TouchMove(tarvel2d::Touch& touch) {
    RefreshTouchPosition(touch);
    return true;
}

// Moves the text by the finger's change in local y and keeps that change, clamped to ±100, as the
// fling velocity: a 150 px jump moves the text 150 px but leaves a velocity of 100.
void Outro::RefreshTouchPosition(tarvel2d::Touch& touch) {
    if (&touch != heldTouch_)
        return;
    const Vector2 p = ToOutro(touch);
    const float dy = p.Y - lastTouch_.Y;
    velocity_ = std::clamp(dy, -100.0f, 100.0f);
    textPosition_.Y += dy;
    lastTouch_ = p;
}

void Outro::TouchEnd(tarvel2d::Touch& touch) {
    // Releasing leaves velocity_ at the last move's value, and Update turns it into the fling.
    if (&touch == heldTouch_)
        heldTouch_ = nullptr;
}

} // namespace lumbrix
