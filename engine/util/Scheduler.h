#pragma once

#include "engine/util/Callback.h"
#include "engine/util/Updater.h"

#include <vector>

namespace tarvel2d {

// Delayed actions in game time. A task runs in the first update after which the time it has been
// through reaches its delay (a delay of 0 runs in the next update, never at once); tasks that fall
// due together run most recently scheduled first.
class Scheduler : public Updater {
public:
    struct SchedulerTask {
        Action action;
        float remaining;
    };

    Scheduler();

    void Update(float dt) override;
    void Schedule(Action action, float delay);
    // Removes every waiting task of this action (a copy of the callback passed to Schedule).
    void Cancel(const Action& action);

    int TaskCount() const { return static_cast<int>(tasks_.size()); }

private:
    std::vector<SchedulerTask> tasks_;
    std::vector<Action> dueActions_;
};

} // namespace tarvel2d
