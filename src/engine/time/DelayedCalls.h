#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace hound {

class Behaviour;
class Time;
struct MethodInfo;

// Operations called by name after a delay in game seconds (`Invoke`). A call
// runs on the first later frame at which game time has reached its due time, in
// the order the calls were made; it is dropped if its behaviour is destroyed.
class DelayedCalls {
public:
    explicit DelayedCalls(const Time& time) : time_(time) {}

    void add(Behaviour& owner, const MethodInfo& method, float seconds);
    void cancel(const Behaviour& owner, std::string_view operation);
    void cancelAll(const Behaviour& owner);
    bool pending(const Behaviour& owner, std::string_view operation) const;

    // The frame's routine stage: runs the calls that are due.
    void runDue();
    void clear() { calls_.clear(); }
    std::size_t size() const { return calls_.size(); }

private:
    struct Call {
        Ref<Behaviour> owner;
        const MethodInfo* method;
        double due;
        std::uint64_t frame;
        bool cancelled;
    };
    const Time& time_;
    std::vector<Call> calls_;
    std::vector<Call> running_;
};

}  // namespace hound
