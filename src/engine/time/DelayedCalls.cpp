/*
 * Keeps calls waiting in `calls_` and moves those that are due into `running_` before running
 * them. Cancelling only marks an entry; `runDue` drops it later. Methods may therefore add or
 * cancel calls while the batch runs.
 */
#include "engine/time/DelayedCalls.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Method.h"
#include "engine/time/Time.h"

namespace hound {

void DelayedCalls::add(Behaviour& owner, const MethodInfo& method, float seconds) {
    // The frame number holds back even a zero delay: added in frame 10, it runs in frame 11 at the
    // earliest.
    calls_.push_back(Call{Ref<Behaviour>(&owner), &method, time_.gameTime() + secondsOf(seconds), time_.frameCount(), false});
}

// Cancelling also reaches calls of this frame's batch that have not run yet.
void DelayedCalls::cancel(const Behaviour& owner, std::string_view operation) {
    for (auto* list : {&calls_, &running_})
        for (Call& c : *list)
            if (c.owner.get() == &owner && c.method->name == operation) c.cancelled = true;
}

void DelayedCalls::cancelAll(const Behaviour& owner) {
    for (auto* list : {&calls_, &running_})
        for (Call& c : *list)
            if (c.owner.get() == &owner) c.cancelled = true;
}

// Looks at waiting calls only, so a method run by `runDue` does not find its own call here.
bool DelayedCalls::pending(const Behaviour& owner, std::string_view operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.owner.get() == &owner && c.method->name == operation;
    });
}

void DelayedCalls::runDue() {
    // Calls made while running these wait for a later frame.
    double now = time_.gameTime() + kClockEpsilon;
    std::uint64_t frame = time_.frameCount();
    running_.clear();
    std::erase_if(calls_, [&](const Call& c) {
        if (c.cancelled || !c.owner) return true;
        if (c.frame < frame && c.due <= now) {
            running_.push_back(c);
            return true;
        }
        return false;
    });
    for (std::size_t i = 0; i < running_.size(); ++i) {
        // Looked up afresh for each call, since an earlier one in the batch may have destroyed
        // this owner or cancelled the call.
        Behaviour* b = running_[i].owner.get();
        if (b && !running_[i].cancelled) running_[i].method->call(*b, {});
    }
    running_.clear();
}

}  // namespace hound
