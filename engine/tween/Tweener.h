#pragma once

#include "engine/tween/ITween.h"
#include "engine/util/DisposableBase.h"
#include "engine/util/ForEachCollection.h"
#include "engine/util/ICleanable.h"
#include "engine/util/IUpdatable.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace tarvel2d {

class TweenObject;
class Sequence;

// Runs its tweens once per update, in the order they were started. Any thread may start tweens;
// one re-entrant lock covers start, stop, clean and the whole update.
class Tweener : public DisposableBase, public IUpdatable, public ICleanable {
public:
    using DisposableBase::Dispose;
    struct TweenAndTag {
        ITween* Tween = nullptr;
        std::optional<int> Tag;
        friend bool operator==(const TweenAndTag&, const TweenAndTag&) = default;
    };

    // The owner is the default target of the tweens started here.
    explicit Tweener(DisposableBase* owner);
    ~Tweener() override;

    void Start(ITween* tween, std::optional<int> tag = std::nullopt);
    TweenObject& Start(float duration, std::optional<int> tag = std::nullopt,
                       DisposableBase* target = nullptr);
    Sequence& StartSequence();
    Sequence& StartSequence(float duration, std::optional<int> tag = std::nullopt,
                            DisposableBase* target = nullptr);

    // Most nodes run no tweens: no lock and no walk for them.
    void Update(float dt) override {
        if (active_.load(std::memory_order_acquire))
            UpdateActive(dt);
    }
    // Drops every tween with that tag and gives it back to its pool; its completion actions never run.
    void Stop(int tag);
    // Gives every tween back to its pool; completion actions are dropped unrun.
    void Clean() override;

    DisposableBase* Owner() const { return owner_; }
    int Count() const;

protected:
    void Dispose(bool disposing) override;

private:
    // During a walk: frees the tween (cleaned now, back in its pool after the walk) and notes it.
    void Free(ITween* tween);
    // Finished, stopped or cleaned in the current walk.
    bool IsDone(const ITween* tween) const;
    void FinishWalk();
    void UpdateActive(float dt);
    // The update's walk, under the lock.
    void Walk(float dt);

    DisposableBase* owner_;
    ForEachCollection<TweenAndTag> entries_;
    mutable std::recursive_mutex lock_;
    bool updating_ = false;
    // Set by Start, cleared by an update that leaves no tweens: read without the lock.
    std::atomic<bool> active_{false};
    bool cleanedInWalk_ = false;
    // The tweens this walk freed; their entries are passed over until the walk ends.
    std::vector<ITween*> doneInWalk_;
};

} // namespace tarvel2d
