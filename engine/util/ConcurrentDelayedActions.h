#pragma once

#include "engine/util/Callback.h"
#include "engine/util/DisposableBase.h"

#include <deque>
#include <mutex>

namespace tarvel2d {

// Work posted from any thread and run on the main thread by Execute.
class ConcurrentDelayedActions : public DisposableBase {
public:
    using DisposableBase::Dispose;
    ~ConcurrentDelayedActions() override { DisposeOnDestruction(); }

    void Post(Action action);

    // Runs the actions queued when the call starts, oldest first. Actions posted meanwhile (also by
    // the running actions) wait for the next call, so an action that posts itself cannot stall a frame.
    void Execute();

    int Count() const;

protected:
    // Drops the queued actions without running them.
    void Dispose(bool disposing) override;

private:
    mutable std::mutex mutex_;
    std::deque<Action> queue_;
};

} // namespace tarvel2d
