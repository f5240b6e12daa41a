/*
 * Passes a behaviour's requests on to the engine's world, routine scheduler and delayed calls,
 * naming the behaviour as their owner.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace hound {

bool Behaviour::isActiveAndEnabled() const { return enabled() && gameObject().activeInHierarchy(); }

// Component::setEnabled stores the flag before calling this, so enabled() is already the new
// value.
void Behaviour::onEnabledChanged() { engine().world.setEnabled(*this, enabled()); }

RoutineId Behaviour::StartCoroutine(Routine routine) {
    // Only the object's state counts: a disabled behaviour on an active object can still start
    // routines.
    if (!gameObject().activeInHierarchy()) {
        engine().log.warning("routine not started: \"" + gameObject().name() + "\" is inactive");
        return {};
    }
    return engine().routines.start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineId id) { engine().routines.stop(id); }

void Behaviour::StopAllCoroutines() {
    if (routineCount_ > 0) engine().routines.stopAll(*this);
}

void Behaviour::Invoke(std::string_view operation, float seconds) {
    // The search includes base classes, so an inherited operation can be named too.
    const MethodInfo* m = classInfo().findMethod(operation);
    HOUND_ASSERT(m && m->params.empty(), "Invoke names an operation this class does not register without arguments");
    engine().delayedCalls.add(*this, *m, seconds);
}

void Behaviour::CancelInvoke(std::string_view operation) { engine().delayedCalls.cancel(*this, operation); }

void Behaviour::CancelInvoke() { engine().delayedCalls.cancelAll(*this); }

bool Behaviour::IsInvoking(std::string_view operation) const {
    return engine().delayedCalls.pending(*this, operation);
}

}  // namespace hound
