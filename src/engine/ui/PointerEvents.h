#pragma once
#include "engine/core/math.h"

namespace hound {

// One pointer's event as the UI delivers it: a finger (its finger id) or the
// mouse (id -1). Positions in screen pixels, origin bottom-left.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};          // since the pointer's last event
    Vec2 pressPosition{0, 0};  // where it came down
};

// A UI component that takes pointer events. A pointer that comes down goes to the
// topmost element under it; the event climbs from the element hit to the nearest
// object (itself or an ancestor) with a live handler, and that handler gets the
// pointer's drags, its lift, and a click when it lifts over the same handler.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace hound
