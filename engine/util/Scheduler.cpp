#include "engine/util/Scheduler.h"

#include <algorithm>

namespace tarvel2d {

Scheduler::Scheduler() {
    tasks_.reserve(16);
    dueActions_.reserve(16);
}

void Scheduler::Update(float dt) {
    Updater::Update(dt);

    // Backward, so removing at the current index leaves the ones still to visit in place.
    for (int i = static_cast<int>(tasks_.size()) - 1; i >= 0; --i) {
        float remaining = tasks_[i].remaining - dt;
        tasks_[i].remaining = remaining;
        if (remaining <= 0.0f) {
            dueActions_.push_back(std::move(tasks_[i].action));
            tasks_.erase(tasks_.begin() + i);
        }
    }

    // Index walk with a local copy: a due action may reach back into this scheduler.
    // A throwing action must not leave the rest to run again in the next update.
    try {
        for (std::size_t i = 0; i < dueActions_.size(); ++i) {
            Action action = dueActions_[i];
            action();
        }
    } catch (...) {
        dueActions_.clear();
        throw;
    }
    dueActions_.clear();
}

void Scheduler::Schedule(Action action, float delay) {
    tasks_.push_back({std::move(action), delay});
}

void Scheduler::Cancel(const Action& action) {
    std::erase_if(tasks_, [&](const SchedulerTask& task) { return task.action == action; });
}

} // namespace tarvel2d
