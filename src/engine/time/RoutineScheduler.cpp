#include "engine/time/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/time/Time.h"

namespace hound {

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineTask* RoutineScheduler::allocate() {
    if (free_.empty()) {
        pool_.emplace_back();
        pool_.back().index = static_cast<std::uint32_t>(pool_.size() - 1);
        return &pool_.back();
    }
    RoutineTask* t = free_.back();
    free_.pop_back();
    return t;
}

RoutineId RoutineScheduler::start(Behaviour& owner, Routine routine) {
    RoutineTask* task = allocate();
    std::uint32_t generation = task->generation, index = task->index;
    *task = RoutineTask{};
    task->generation = generation;
    task->index = index;
    task->owner = &owner;
    task->root = routine.release();
    task->root.promise().task = task;
    task->leaf = task->root;
    task->live = true;
    task->waitFrame = time_.frameCount();
    ++owner.routineCount_;
    active_.push_back(task);
    RoutineId id{index, generation};
    resume(*task);  // the first step runs inside the call that starts the routine
    return id;
}

void RoutineScheduler::resume(RoutineTask& task) {
    task.running = true;
    task.leaf.resume();
    task.running = false;
    if (task.finished || task.stopped) retire(task);
}

void RoutineScheduler::retire(RoutineTask& task) {
    if (!task.live) return;
    task.live = false;
    --task.owner->routineCount_;
    if (task.root) task.root.destroy();  // frees the routines it awaits too
    task.root = {};
    task.leaf = {};
    if (++task.generation == 0) task.generation = 1;
    // The task goes back to the pool only once it has left `active_` (at the next
    // compaction): reused before that, it would stand in the list twice, and at its
    // old place, ahead of routines started before it.
    compact_ = true;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!id || id.index >= pool_.size()) return;
    RoutineTask& task = pool_[id.index];
    if (!task.live || task.generation != id.generation) return;
    if (task.running)
        task.stopped = true;  // ends when it next suspends
    else
        retire(task);
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
    for (RoutineTask* t : active_) {
        if (!t->live || t->owner != &owner) continue;
        if (t->running)
            t->stopped = true;
        else
            retire(*t);
    }
}

void RoutineScheduler::setWait(RoutineTask& task, WaitClock clock, double length) {
    task.clock = clock;
    task.waitLength = length;
    task.waitFrame = time_.frameCount();
    task.waitStart = clock == WaitClock::Real ? time_.realTime() : time_.gameTime();
}

bool RoutineScheduler::due(const RoutineTask& task) const {
    if (time_.frameCount() <= task.waitFrame) return false;  // never within the frame it began waiting
    switch (task.clock) {
        case WaitClock::NextFrame: return true;
        case WaitClock::Game: return time_.gameTime() - task.waitStart + kClockEpsilon >= task.waitLength;
        case WaitClock::Real: return time_.realTime() - task.waitStart + kClockEpsilon >= task.waitLength;
    }
    return false;
}

void RoutineScheduler::resumeDue() {
    // Routines started during this stage wait at least until the next frame (see `due`),
    // so walking a copy of the list as it stood is enough.
    walk_.assign(active_.begin(), active_.end());
    for (RoutineTask* t : walk_)
        if (t->live && !t->running && due(*t)) resume(*t);
    walk_.clear();
    if (compact_) {
        std::erase_if(active_, [this](RoutineTask* t) {
            if (t->live) return false;
            free_.push_back(t);
            return true;
        });
        compact_ = false;
    }
}

void RoutineScheduler::clear() {
    for (RoutineTask* t : active_) {
        if (t->live) retire(*t);
        free_.push_back(t);
    }
    active_.clear();
    compact_ = false;
}

}  // namespace hound
