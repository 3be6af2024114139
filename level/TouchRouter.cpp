/*
 * Routes a level's touches. Begin offers a new touch to the clickable objects under it and records
 * the first that accepts as the touch's owner in touchOwners_; if none accepts, the touch waits in
 * freeTouches_. Move forwards the touch to a living owner and offers a free touch again. End and
 * Release take the touch out of both lists and send its owner the end; End also drops the touch's
 * position provider. The router also keeps a weighted list of position providers, tells weak
 * watchers when one is added or removed, and picks a provider at random in proportion to its
 * weight.
 */
#include "level/TouchRouter.h"

#include "engine/input/Touch.h"
#include "engine/util/Maths.h"
#include "engine/util/TypeName.h"
#include "world/BodyClip.h"
#include "world/ClickableComparer.h"
#include "world/GameBase.h"
#include "world/TouchPositionProvider.h"
#include "world/builder/ItemValues.h"
#include "world/builder/LevelBuilderBase.h"
#include "world/capabilities/IClickable.h"
#include "world/capabilities/IPositionDepedent.h"
#include "world/physics/Box2DConfig.h"
#include "world/physics/PhysicsUtil.h"
#include "world/physics/PhysicsWorld.h"
#include "world/scene/ScreenToWorld.h"

#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace lumbrix {

using namespace tarvel2d;

void TouchRouter::Begin(Touch& touch) {
    // A touch becomes a position provider, with weight 5, only while a builder exists; otherwise
    // End's RemoveTouchProvider has nothing to remove.
    if (level_.Builder()) {
        auto provider = std::make_shared<TouchPositionProvider>(level_.Builder(), touch);
        touchProviders_.push_back(provider);
        AddPositionProvider({provider, 5.0f});
    }
    // Offered with free set to false, so objects that refuse free touches still get a fresh touch;
    // if none takes it, the touch is kept as free.
    if (!ProcessTouchIsFree(touch, false))
        AddFree(touch);
    // Logged after routing, so the line names the owner just chosen, or says free.
    LogTouch(touch, "begin");
}

void TouchRouter::Move(Touch& touch) {
    // On each move a free touch is offered again, now only to objects that accept free touches;
    // once taken, the owner branch below passes this same move on in this call.
    if (std::find(freeTouches_.begin(), freeTouches_.end(), &touch) != freeTouches_.end())
        UpdateFreeTouch(touch);
    if (auto found = touchOwners_.find(&touch); found != touchOwners_.end()) {
        // The raw Clickable pointer is used only while the lock holds the owning object alive.
        const Owner owner = found->second;
        if (std::shared_ptr<BodyClip> object = owner.Object.lock())
            owner.Clickable->TouchMove(touch);
    }
    LogTouch(touch, "move");
}

void TouchRouter::End(Touch& touch) {
    // Logged before ownership ends, so the line still names the owner.
    LogTouch(touch, "end");
    std::erase(freeTouches_, &touch);
    EndOwnership(touch);
    RemoveTouchProvider(touch);
}

// Like End, but the touch keeps its position provider and nothing is logged; afterwards it is
// neither owned nor free, so its moves reach no object.
void TouchRouter::Release(Touch& touch) {
    std::erase(freeTouches_, &touch);
    EndOwnership(touch);
}

void TouchRouter::EndOwnership(Touch& touch) {
    auto found = touchOwners_.find(&touch);
    if (found == touchOwners_.end())
        return;
    const Owner owner = found->second;
    // Erased before TouchEnd, so an owner that calls back into the router sees the touch already
    // unowned.
    touchOwners_.erase(found);
    if (std::shared_ptr<BodyClip> object = owner.Object.lock())
        owner.Clickable->TouchEnd(touch);
}

void TouchRouter::RemoveTouchProvider(Touch& touch) {
    auto provider = std::find_if(touchProviders_.begin(), touchProviders_.end(),
                                 [&touch](const auto& p) { return p->Touch() == &touch; });
    if (provider == touchProviders_.end())
        return;
    // The copy keeps the provider alive through Release and the watcher calls after it leaves
    // touchProviders_.
    const std::shared_ptr<TouchPositionProvider> removed = *provider;
    touchProviders_.erase(provider);
    removed->Release();
    auto value =
        std::find_if(providers_.begin(), providers_.end(),
                     [&removed](const PositionProviderValue& v) { return v.Provider.lock() == removed; });
    if (value == providers_.end())
        return;
    // The weight leaves with the entry, so totalWeight_ stays the sum that ChooseProvider walks.
    totalWeight_ -= value->Weight;
    providers_.erase(value);
    // Walks a copy, so a watcher that adds a watcher during its call cannot break the loop.
    const std::vector<std::weak_ptr<IPositionDepedent>> watchers = watchers_;
    for (const auto& weak : watchers) {
        if (auto watcher = weak.lock())
            watcher->ProviderRemove(removed);
    }
}

void TouchRouter::AddFree(Touch& touch) {
    if (std::find(freeTouches_.begin(), freeTouches_.end(), &touch) == freeTouches_.end())
        freeTouches_.push_back(&touch);
}

void TouchRouter::FreeTouch(Touch& touch) {
    // The owner gives the touch up without a TouchEnd call; later moves and UpdateFreeTouches
    // offer it again.
    touchOwners_.erase(&touch);
    AddFree(touch);
}

void TouchRouter::UpdateFreeTouch(Touch& touch) {
    if (ProcessTouchIsFree(touch, true))
        std::erase(freeTouches_, &touch);
}

void TouchRouter::UpdateFreeTouches() {
    // Walks a copy, because a TouchBegan may change freeTouches_ through FreeTouch.
    const std::vector<Touch*> touches = freeTouches_;
    for (Touch* touch : touches) {
        // A touch may leave the list while the walk runs (an object releases it).
        if (std::find(freeTouches_.begin(), freeTouches_.end(), touch) == freeTouches_.end())
            continue;
        // Taken touches are erased only after the walk.
        if (ProcessTouchIsFree(*touch, true))
            takenTouches_.push_back(touch);
    }
    for (Touch* touch : takenTouches_)
        std::erase(freeTouches_, touch);
    takenTouches_.clear();
}

bool TouchRouter::ProcessTouchIsFree(Touch& touch, bool free) {
    LevelBuilderBase* builder = level_.Builder().get();
    // With no root or builder there is nothing to hit, so the touch counts as not taken.
    if (level_.Root() == nullptr || builder == nullptr)
        return false;
    const Vector2 p = ScreenToWorld(*level_.ContentNode(), touch.Position());
    // A non-finite point is refused before the physics query.
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        return false;
    const std::vector<b2Fixture*> fixtures =
        PhysicsUtil::Query(builder->World(), PhysicsUtil::CreateAABB(p, 3.0f, 3.0f));
    ClickableComparer comparer(p);
    std::vector<ClickableComparer::Candidate> candidates;
    for (b2Fixture* fixture : fixtures) {
        std::shared_ptr<BodyClip> object = PhysicsWorld::TryObjectOf(fixture->GetBody());
        auto* clickable = dynamic_cast<IClickable*>(object.get());
        if (clickable == nullptr || (free && !clickable->AcceptFreeTouches()))
            continue;
        candidates.push_back(comparer.Measure(object, *clickable));
    }
    // Once sorted, the first candidate that accepts wins and the later ones are never asked.
    ClickableComparer::Sort(candidates);
    for (const ClickableComparer::Candidate& candidate : candidates) {
        if (candidate.Clickable->TouchBegan(touch)) {
            touchOwners_[&touch] = Owner{candidate.Object, candidate.Clickable};
            return true;
        }
    }
    return false;
}

std::shared_ptr<BodyClip> TouchRouter::TouchOwner(const Touch& touch) const {
    // The cast exists only because the map is keyed by non-const Touch*; the lookup leaves the
    // touch unchanged.
    auto found = touchOwners_.find(const_cast<Touch*>(&touch));
    // An owner that has died reads as no owner.
    return found == touchOwners_.end() ? nullptr : found->second.Object.lock();
}

std::string TouchRouter::OwnerName(const Touch& touch) const {
    std::shared_ptr<BodyClip> owner = TouchOwner(touch);
    if (!owner)
        return "";
    // The item's "id" config string names the owner when present; otherwise the short name of its
    // dynamic type is used.
    if (auto id = ItemValues::String(*owner->Config(), "id"))
        return *id;
    return tarvel2d::ShortTypeName(typeid(*owner));
}

void TouchRouter::LogTouch(const Touch& touch, const char* phase) const {
    if (!log_)
        return;
    const std::string state = TouchOwner(touch) ? "owner " + OwnerName(touch) : "free";
    log_("touch " + std::to_string(touch.Id()) + " " + phase + " " + state);
}

std::shared_ptr<TouchPositionProvider> TouchRouter::GetTouchProvider(const Touch& touch) const {
    for (const auto& provider : touchProviders_) {
        if (provider->Touch() == &touch)
            return provider;
    }
    return nullptr;
}

void TouchRouter::AddPositionProvider(const PositionProviderValue& value) {
    totalWeight_ += value.Weight;
    providers_.push_back(value);
    std::shared_ptr<IVectorPositionProvider> provider = value.Provider.lock();
    const std::vector<std::weak_ptr<IPositionDepedent>> watchers = watchers_;
    for (const auto& weak : watchers) {
        if (auto watcher = weak.lock())
            watcher->ProviderAdded(provider);
    }
}

void TouchRouter::AddWatcher(const std::shared_ptr<IPositionDepedent>& watcher) {
    // Expired watchers are pruned on each add; adding the same watcher twice keeps both entries.
    std::erase_if(watchers_, [](const std::weak_ptr<IPositionDepedent>& w) { return w.expired(); });
    watchers_.push_back(watcher);
}

std::shared_ptr<IVectorPositionProvider> TouchRouter::GetRandomPositionProvider() const {
    if (providers_.empty())
        return nullptr;
    return ChooseProvider(Maths::NextDouble());
}

std::shared_ptr<IVectorPositionProvider> TouchRouter::ChooseProvider(double u) const {
    if (providers_.empty())
        return nullptr;
    // r lies in [0, totalWeight_), and a provider is picked when r falls within its share of the
    // running sum. For example, with weights 5 and 2 and u = 0.8, r = 5.6: the sum 5 is too small
    // and the sum 7 holds, so the second provider is picked.
    const float r = totalWeight_ * static_cast<float>(u);
    float sum = 0.0f;
    for (const PositionProviderValue& value : providers_) {
        sum += value.Weight;
        if (r <= sum)
            return value.Provider.lock();
    }
    // Reached when float rounding leaves r above the last sum; the result can still be null if
    // that provider has expired.
    return providers_.back().Provider.lock();
}

} // namespace lumbrix
