#include "engine/input/Input.h"

#include <algorithm>

namespace hound {

namespace {
constexpr std::string_view kKeyNames[] = {"Space", "F5", "F12", "Escape", "W", "A", "S", "D",
                                          "Left",  "Right", "Up", "Down"};
}

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

void Input::keyEvent(Key key, bool down) { keyEvents_.emplace_back(key, down); }

void Input::touchEvent(int fingerId, TouchPhase phase, Vec2 position) {
    touchEvents_.push_back({fingerId, phase, position});
}

void Input::input() {
    pressed_.fill(false);
    released_.fill(false);
    for (auto [key, down] : keyEvents_) {
        std::size_t i = index(key);
        if (down && !held_[i]) pressed_[i] = true;
        if (!down && held_[i]) released_[i] = true;
        held_[i] = down;
    }
    keyEvents_.clear();

    // Touches that ended last frame are gone; the others stand still unless moved.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    for (const TouchEvent& e : touchEvents_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (e.phase == TouchPhase::Began) {
            if (it == touches_.end()) touches_.push_back({e.fingerId, e.position, Vec2(0), TouchPhase::Began});
            continue;
        }
        if (it == touches_.end()) continue;  // a move or lift of a finger that never came down
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (it->phase != TouchPhase::Began || e.phase != TouchPhase::Moved) it->phase = e.phase;
    }
    touchEvents_.clear();
}

float Input::GetAxisRaw(std::string_view axis) const {
    auto held = [&](Key a, Key b) { return GetKey(a) || GetKey(b); };
    if (axis == "Horizontal") return (held(Key::Right, Key::D) ? 1.f : 0.f) - (held(Key::Left, Key::A) ? 1.f : 0.f);
    if (axis == "Vertical") return (held(Key::Up, Key::W) ? 1.f : 0.f) - (held(Key::Down, Key::S) ? 1.f : 0.f);
    return 0;
}

}  // namespace hound
