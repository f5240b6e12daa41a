#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace hound {

class Behaviour;
struct RoutineTask;

// A timed routine: a behaviour's sequence of steps written as straight code,
// separated by waits:
//
//     Routine SimulationControls::justWait() {
//         co_await WaitForSecondsRealtime{5};   // real time: runs on through slow motion
//         ...
//     }
//     StartCoroutine(justWait());
//
// The first step runs inside StartCoroutine. A routine stops when its object is
// deactivated or destroyed. Frames come from a pool, so starting one in play
// does not touch the heap once the pool has warmed up.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() { return std::exchange(handle_, {}); }

    // `co_await other()` inside a routine runs `other` as a part of this routine
    // and goes on when it has ended.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Waits. Each ends on the first later frame at which its clock has advanced by
// at least its length.
struct WaitForSeconds {  // game time: scaled, stands still while the time scale is 0
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {  // real time: runs on through pauses and slow motion
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {  // the routine goes on at the next frame's routine stage
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Names one started routine, to stop it; stale once it has ended.
struct RoutineId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

}  // namespace hound
