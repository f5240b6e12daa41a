#include "engine/time/Routine.h"

#include <array>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"

namespace hound {

namespace {

// Routine frames come from free lists by size class; memory is kept for reuse, so
// once a run has warmed up, starting a routine allocates nothing.
class FramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 32;  // up to 2 KiB pooled; larger frames use the heap

    void* allocate(std::size_t size) {
        std::size_t c = (size + kGranule - 1) / kGranule;
        if (c >= kClasses) return ::operator new(size);
        if (FreeBlock* b = free_[c]) {
            free_[c] = b->next;
            return b;
        }
        return ::operator new(c * kGranule);
    }

    void release(void* p, std::size_t size) {
        std::size_t c = (size + kGranule - 1) / kGranule;
        if (c >= kClasses) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free_[c];
        free_[c] = b;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    std::array<FreeBlock*, kClasses> free_{};
};

FramePool& framePool() {
    static FramePool pool;  // process-wide like the heap it stands in for; holds no run state
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return framePool().allocate(size); }

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { framePool().release(p, size); }

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        p.task->leaf = p.continuation;
        return p.continuation;
    }
    p.task->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.task = parent.promise().task;
    child.continuation = parent;
    child.task->leaf = handle_;
    return handle_;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    engine().routines.setWait(*h.promise().task, WaitClock::Game, secondsOf(seconds));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    engine().routines.setWait(*h.promise().task, WaitClock::Real, secondsOf(seconds));
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    engine().routines.setWait(*h.promise().task, WaitClock::NextFrame, 0);
}

}  // namespace hound
