#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/time/Routine.h"

namespace hound {

class Behaviour;
class Time;

enum class WaitClock : std::uint8_t { NextFrame, Game, Real };

// One started routine: its owner, its frames and what it waits for.
struct RoutineTask {
    Behaviour* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
    WaitClock clock = WaitClock::NextFrame;
    double waitStart = 0;   // the clock's value when the wait began, seconds
    double waitLength = 0;  // seconds
    std::uint64_t waitFrame = 0;
    std::uint32_t generation = 1;
    std::uint32_t index = 0;  // place in the pool
    bool running = false;   // inside resume: stopping it must wait until it suspends
    bool stopped = false;
    bool finished = false;
    bool live = false;
};

// Runs every started routine. Tasks live in a pool that keeps its storage, and
// are resumed in the order they were started.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();

    RoutineId start(Behaviour& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Behaviour& owner);

    // The frame's routine stage: resumes each routine whose wait has ended.
    void resumeDue();

    void setWait(RoutineTask& task, WaitClock clock, double length);
    std::size_t runningCount() const { return active_.size(); }
    void clear();

private:
    RoutineTask* allocate();
    void resume(RoutineTask& task);
    void retire(RoutineTask& task);
    bool due(const RoutineTask& task) const;

    const Time& time_;
    std::deque<RoutineTask> pool_;         // stable addresses: promises point at their task
    std::vector<RoutineTask*> free_;
    std::vector<RoutineTask*> active_;     // in start order
    std::vector<RoutineTask*> walk_;       // scratch copy for resumeDue, capacity kept
    bool compact_ = false;
};

}  // namespace hound
