/*
 * Collects controller events queued between frames and, once per frame in input(), folds them into
 * held and pressed state before acting on them. The left stick is passed to Input, the right stick
 * turns the free-look cameras, and fresh presses reach UI buttons through the registered
 * GamepadButtons. Sticks keep only their latest position, while button events are replayed in
 * arrival order.
 */
#include "engine/input/Gamepad.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/GamepadButtons.h"
#include "engine/input/Input.h"
#include "engine/render/FreeLookCamera.h"
#include "engine/ui/Button.h"

namespace hound {

namespace {

template <class F>
void forEachLive(GameObject& object, F&& f) {
    if (!object.activeInHierarchy()) return;
    f(object);
    // An inactive object ends the walk for its whole subtree; f runs on a parent before its
    // children.
    for (Transform* child : object.transform().children()) forEachLive(child->gameObject(), f);
}

void pressIfLive(const Ref<Button>& ref) {
    Button* b = ref.get();
    if (b && b->isActiveAndEnabled() && b->interactable()) b->press();
}

}  // namespace

std::span<const std::string_view> enumNames(GamepadButton) {
    static constexpr std::string_view names[] = {"South", "East", "West", "North", "Start", "Back"};
    return names;
}

void Gamepad::connected(bool on) {
    connected_ = on;
    if (on) return;
    // Unplugged: everything lets go.
    left_ = right_ = Vec2(0);
    // Releases join the queue behind earlier events, so a press that arrived just before the
    // unplugging still counts in the next input().
    for (std::size_t i = 0; i < kButtons; ++i) events_.emplace_back(static_cast<GamepadButton>(i), false);
}

void Gamepad::buttonEvent(GamepadButton b, bool down) { events_.emplace_back(b, down); }

Vec2 Gamepad::filtered(Vec2 raw) {
    float length = glm::length(raw);
    // Returning here also keeps a zero length out of the division below. A length of 0.6 gives
    // (0.6 - 0.2) / 0.8 = 0.5; a corner at (1, 1) is capped to length 1.
    if (length <= kDeadZone) return Vec2(0);
    float scaled = std::min((length - kDeadZone) / (1 - kDeadZone), 1.0f);
    return raw / length * scaled;
}

void Gamepad::add(GamepadButtons& b) { bindings_.emplace_back(&b); }

void Gamepad::remove(GamepadButtons& b) {
    // References that have gone null are swept out along the way.
    std::erase_if(bindings_, [&](const Ref<GamepadButtons>& r) { return !r || r.get() == &b; });
}

void Gamepad::input() {
    // A press and a release between two frames still count as a press.
    pressed_.fill(false);
    for (auto [b, down] : events_) {
        // Only a change from up to down counts, so a repeated down is no new press.
        if (down && !held_[index(b)]) pressed_[index(b)] = true;
        held_[index(b)] = down;
    }
    events_.clear();

    // The left stick holds the on-screen stick while deflected, and lets go once.
    Vec2 steer = leftStick();
    if (Input* in = engine().findSystem<Input>()) {
        if (steer != Vec2(0)) {
            in->stickEvent(steer);
            steering_ = true;
        } else if (steering_) {
            // Sent once, since a release every frame would overwrite a stick change that Input
            // received from elsewhere.
            in->stickEvent(std::nullopt);
            steering_ = false;
        }
    }
    if (Vec2 look = rightStick(); look != Vec2(0)) turnFreeLookCameras(look);

    for (std::size_t i = 0; i < kButtons; ++i) {
        if (!pressed_[i]) continue;
        for (const Ref<GamepadButtons>& ref : bindings_) {
            GamepadButtons* g = ref.get();
            if (!g || !g->isActiveAndEnabled()) continue;
            // Indexed by button number, so the order must match the GamepadButton enum.
            const Ref<Button>* target[] = {&g->south, &g->east, &g->west, &g->north, &g->start, &g->back};
            pressIfLive(*target[i]);
        }
    }
}

// As a full mouse drag would: each axis at its own top speed.
void Gamepad::turnFreeLookCameras(Vec2 look) {
    float dt = engine().time.deltaTime();
    auto turn = [&](GameObject& g) {
        for (const auto& c : g.components())
            if (auto* cam = dynamic_cast<FreeLookCamera*>(c.get()); cam && cam->isActiveAndEnabled()) {
                cam->xAxis.value += look.x * cam->xAxis.maxSpeed * dt;
                cam->yAxis.value += look.y * cam->yAxis.maxSpeed * dt;
            }
    };
    World& world = engine().world;
    if (Scene* s = world.activeScene())
        for (GameObject* root : s->roots()) forEachLive(*root, turn);
    for (GameObject* root : world.persistentScene().roots()) forEachLive(*root, turn);
}

}  // namespace hound
