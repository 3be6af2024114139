/*
 * Runs the chapter carousel. The constructor builds one planet per chapter, locked or open by the
 * player's star total. After that the GesturePager owns the position: each Update copies it into
 * currentIndex_ and lays the planets out on a seven-step drum. A chapter newly opened by stars
 * gets a ChapterLocked overlay, and the pager stays stopped until that overlay's ExplodedEvent
 * fires. Callbacks given to planets and tweens are wrapped in alive_.Guard, and the destructor
 * drops alive_.
 */
#include "flow/menu/PlanetsSpinner.h"

#include "engine/Tarvel2DGame.h"
#include "engine/input/GesturePager.h"
#include "engine/input/TouchController.h"
#include "engine/tween/TweenObject.h"
#include "engine/util/Log.h"
#include "progress/UserData.h"
#include "flow/menu/ChapterLocked.h"
#include "flow/menu/ChapterPlanets.h"
#include "flow/menu/RadiusClickListener.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {

namespace {

// Halves go to the even neighbour.
int SpinnerNearest(float value) {
    // Uses the current rounding mode, which is normally round-to-nearest: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

// The pager must exist before CreatePlanets, because the click predicates and the unlock path both
// use it.
PlanetsSpinner::PlanetsSpinner(MainMenu* menu) {
    pager_ = std::make_unique<tarvel2d::GesturePager>();
    CreatePlanets(menu);
    RefreshPosition();
}

PlanetsSpinner::~PlanetsSpinner() {
    alive_.Drop();
}

void PlanetsSpinner::Dispose(bool disposing) {
    if (pager_)
        pager_->Dispose();
    for (const auto& item : items_)
        item->RemoveListeners();
    Node::Dispose(disposing);
}

void PlanetsSpinner::CreatePlanets(MainMenu* menu) {
    UserData& progress = UserData::Instance();
    const int total = progress.GetStarsEnd(0, UserData::PlaceCount);
    tarvel2d::GesturePager* pager = pager_.get();
    tarvel2d::TouchController* touches = &tarvel2d::Tarvel2DGame::Instance()->Touches();
    for (int i = 0; i < ChapterCount; ++i) {
        // For example, with 75 stars the thresholds 0, 30 and 70 are met, so chapters 0 to 2 open
        // and chapters 3 to 5 show locked.
        const bool locked = i < 6 && ChapterThresholds[i] > total;
        std::shared_ptr<ChapterItem> planet;
        if (locked) {
            planet = ChapterItem::Make<ChapterLocked>(i, menu);
        } else {
            planet = ChapterPlanets::Create(i, menu);
            const int unlocked = progress.UnlockedChapters();
            // An open chapter at or past the saved unlock count, with a nonzero threshold, has
            // just been opened by stars; chapter 0 never bursts. The first such chapter sets the
            // glide target inside CreateExplodingChapter, before targetFixed_ becomes true, so any
            // later one finds the target already fixed.
            if (unlocked <= i && i < 6 && ChapterThresholds[i] > 0) {
                CreateExplodingChapter(planet, menu);
                targetFixed_ = true;
            }
        }
        AddChild(planet, 0);
        items_.push_back(planet);
        planet->SetSelectEvent(alive_.Guard([this](int chapter) { OnSelect(chapter); }));
        // The pager, registered first, takes the moves of the touches it follows while enabled.
        if (RadiusClickListener* listener = planet->GetClickListener()) {
            listener->SetMovesTakenBefore(alive_.Guard([pager, touches](const tarvel2d::Touch& touch) {
                if (!pager->Enabled())
                    return false;
                const tarvel2d::TouchController::ListenerList* owners = touches->GetOwners(touch);
                return owners != nullptr && std::find(owners->begin(), owners->end(), pager) != owners->end();
            }));
        }
    }
}

void PlanetsSpinner::StopPager() {
    pager_->SetEnabled(false);
    pager_->SetActiveTouch(nullptr);
}

void PlanetsSpinner::CreateExplodingChapter(const std::shared_ptr<ChapterItem>& planet, MainMenu* menu) {
    exploding_ = true;
    StopPager();
    UserData::Instance().UnlockChapter(planet->Chapter());
    tarvel2d::Log::For("Lumbrix.Flow")
        .Info("ChapterUnlocked", "Unlock: chapter {Chapter}", planet->Chapter());
    // The overlay sits inside the open planet and ignores its opacity, so it stays visible while
    // the planet itself is at 0.001.
    explodingLocked_ = ChapterItem::Make<ChapterLocked>(planet->Chapter(), menu);
    explodingLocked_->SetReplacement(planet);
    planet->AddChild(explodingLocked_, 0);
    explodingLocked_->ExplodedEvent().AddListener(
        tarvel2d::Action(alive_.Guard([this] { pager_->SetEnabled(true); })));
    explodingLocked_->SetIgnoreParentOpacity(true);
    planet->SetOpacityFloat(0.001f);
    planet->RefreshDepth();
    SetTargetChapter(planet->Chapter());
}

void PlanetsSpinner::SetCurrentIndex(float v) {
    currentIndex_ = v;
    // The target page truncates toward zero, so 2.7 targets page 2.
    pager_->SetTargetPage(static_cast<int>(v));
    pager_->SetPosition(v);
}

void PlanetsSpinner::Update(float dt) {
    pager_->Update(dt);
    // The pager is the source of truth, and this line overwrites currentIndex_ every frame.
    currentIndex_ = pager_->Position();
    RefreshPosition();
}

void PlanetsSpinner::SetTargetChapter(int chapter) {
    if (targetFixed_)
        return;
    pager_->SetPosition(static_cast<float>(chapter - 1));
    // For example, chapter 3 jumps to position 2, then after 0.3 targets page 3, which the pager
    // glides to.
    GetTweener().Start(0.3f).OnComplete(alive_.Guard([this, chapter] { pager_->SetTargetPage(chapter); }));
}

void PlanetsSpinner::OnSelect(int chapter) {
    if (!pager_->Enabled())
        return;
    // The receiver may take the menu down with it.
    std::shared_ptr<Node> self = weak_from_this().lock();
    // self holds the node while both sends run. After each send, a dead watcher ends the method
    // before any member is touched again.
    const tarvel2d::LifeToken::Watcher spinner = alive_.Watch();
    selectEvent_.SendObject(chapter);
    if (!spinner.Alive())
        return;
    selectEvent_.EventSender<void>::SendEvent();
    if (!spinner.Alive())
        return;
    // Settles on the nearest page, so a selection made at 2.4 comes to rest on page 2.
    pager_->SetTargetPage(SpinnerNearest(pager_->Position()));
}

void PlanetsSpinner::ClickCentered() {
    if (!pager_->Enabled())
        return;
    const int nearest = SpinnerNearest(currentIndex_);
    // Wraps into the item range: with a ChapterCount of 7, nearest -1 gives 6 and nearest 9 gives
    // 2.
    const int k = ((nearest % ChapterCount) + ChapterCount) % ChapterCount;
    // The click may end the carousel.
    std::shared_ptr<ChapterItem> item = items_[static_cast<std::size_t>(k)];
    item->OnClick();
}

void PlanetsSpinner::RefreshPosition() {
    const int count = static_cast<int>(items_.size());
    for (int i = 0; i < count; ++i) {
        ChapterItem& planet = *items_[static_cast<std::size_t>(i)];
        const float d = static_cast<float>(i) - currentIndex_;
        float m = std::fmod(d, 7.0f);
        if (m < 0.0f)
            m += 7.0f;
        // Folds the distance into [-3.5, 3.5). At currentIndex_ 6.2, planet 0 gets 0.8 and planet
        // 6 gets -0.2, so both are shown.
        const float signedDistance = m < 3.5f ? m : m - 7.0f;
        const bool visible = std::abs(signedDistance) < 1.5f;
        planet.SetVisible(visible);
        if (!visible)
            continue;
        const float c = std::cos(signedDistance);
        planet.SetDepth(c);
        // At a distance of 1 the cosine is about 0.54, so the scale is about 0.81 when
        // scaleFactor_ is 1.
        const float scale = 1.5f * c * scaleFactor_;
        planet.SetScale(scale);
        const float s2 = scale * scale;
        // Each unit of distance moves a planet 550 sideways. offset_ adds a push that grows with
        // the square of the scale, so the front planet shifts the most.
        planet.SetPosition({offset_.X * 200.0f * s2 + signedDistance * 550.0f, offset_.Y * s2 * 0.25f});
    }
}

} // namespace lumbrix
