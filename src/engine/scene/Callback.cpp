/*
 * Runs the operations that scene data binds by name, one or a whole list in order, skipping
 * callbacks never bound.
 */
#include "engine/scene/Callback.h"

#include "engine/core/Component.h"

namespace hound {

void Callback::invoke() const {
    Component* c = target.get();
    if (!c || !resolved) return;
    if (arg)
        resolved->call(*c, std::span<const Value>(&*arg, 1));
    else
        resolved->call(*c, {});
}

void invokeAll(const std::vector<Callback>& callbacks) {
    for (const Callback& cb : callbacks) cb.invoke();
}

}  // namespace hound
