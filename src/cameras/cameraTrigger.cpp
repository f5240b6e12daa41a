/*
 * Turns trigger enter and exit events into one of two obstacle flags on a cameraControl; both
 * events go through mark, which drops colliders carrying an exempt tag.
 */
#include "cameras/cameraTrigger.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "cameras/cameraControl.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace hound {

namespace {

// The dog, and things that are there to be walked through, hide nothing.
constexpr std::string_view kNoObstacle[] = {"Player", "interactable", "runTrigger", "triggers"};

}  // namespace

void cameraTrigger::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("index", index);
    v("control", control);
}

void cameraTrigger::OnTriggerEnter(Collider& other) { mark(other, true); }

void cameraTrigger::OnTriggerExit(Collider& other) { mark(other, false); }

void cameraTrigger::mark(const Collider& other, bool inside) {
    const GameObject& g = other.gameObject();
    // The tags are tested on exit as well as on entry, so the dog leaving the zone does not clear
    // a flag that an obstacle set.
    if (std::any_of(std::begin(kNoObstacle), std::end(kNoObstacle), [&](std::string_view tag) { return g.CompareTag(tag); }))
        return;
    (index == 1 ? control->collided1 : control->collided2) = inside;
}

}  // namespace hound
