#include "engine/input/Input.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace hound {

namespace {

constexpr std::string_view kKeyNames[] = {"Space", "F5", "F12", "Escape", "W", "A", "S", "D",
                                          "Left",  "Right", "Up", "Down", "LeftShift"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

// The keyboard axes: each reads +1 while a positive key is held, -1 while a
// negative one is, 0 for both or neither.
struct KeyAxis {
    std::string_view name;
    Key positive[2];
    Key negative[2];
};
constexpr KeyAxis kKeyAxes[] = {
    {"Horizontal", {Key::Right, Key::D}, {Key::Left, Key::A}},
    {"Vertical", {Key::Up, Key::W}, {Key::Down, Key::S}},
};

// Pointer axes: pixels of movement this frame times this.
constexpr float kPointerAxisScale = 0.1f;

bool ends(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view keyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

template <std::size_t N>
void Input::Switches<N>::beginFrame() {
    pressed.fill(false);
    released.fill(false);
}

template <std::size_t N>
void Input::Switches<N>::set(std::size_t i, bool down) {
    if (down && !held[i]) pressed[i] = true;
    if (!down && held[i]) released[i] = true;
    held[i] = down;
}

template <std::size_t N>
void Input::Switches<N>::releaseAll() {
    for (std::size_t i = 0; i < N; ++i) set(i, false);
}

void Input::keyEvent(Key key, bool down) { keyEvents_.emplace_back(key, down); }

void Input::touchEvent(int fingerId, TouchPhase phase, Vec2 position) {
    touchEvents_.push_back({fingerId, phase, position});
}

void Input::pointerMoveEvent(Vec2 position) { pointerMovedTo_ = position; }

void Input::pointerButtonEvent(MouseButton b, bool down) { buttonEvents_.emplace_back(b, down); }

void Input::stickEvent(std::optional<Vec2> heldAt) {
    pendingStick_ = heldAt ? StickChange{false, *heldAt} : StickChange{true, Vec2(0)};
}

void Input::input() {
    keys_.beginFrame();
    mouse_.beginFrame();
    for (auto [key, down] : keyEvents_) keys_.set(index(key), down);
    keyEvents_.clear();
    for (auto [b, down] : buttonEvents_) mouse_.set(button(b), down);
    buttonEvents_.clear();

    mouseDelta_ = Vec2(0);
    if (pointerMovedTo_) {
        mouseDelta_ = *pointerMovedTo_ - mousePosition_;
        mousePosition_ = *pointerMovedTo_;
        pointerMovedTo_.reset();
    }

    applyTouches();

    stick_ = pendingStick_;
    pendingStick_.reset();

    const Platform* platform = engine().findSystem<Platform>();
    bool focus = !platform || platform->hasFocus;
    if (hadFocus_ && !focus) loseFocus();
    hadFocus_ = focus;
}

void Input::applyTouches() {
    // Touches that ended last frame are gone; the others stand still unless moved.
    std::erase_if(touches_, [](const Touch& t) { return ends(t.phase); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    // Every finger shows each of its phases for at least one frame: a lift in the
    // frame the finger came down, or a new touch of a finger that lifted this frame,
    // waits for the next frame, and so does all that follows it for that finger.
    touchScratch_.swap(touchEvents_);
    touchEvents_.clear();
    auto waiting = [&](int id) {
        return std::any_of(touchEvents_.begin(), touchEvents_.end(), [&](const TouchEvent& e) { return e.fingerId == id; });
    };
    for (const TouchEvent& e : touchScratch_) {
        if (e.phase == TouchPhase::Stationary) continue;  // what a touch does without events
        if (waiting(e.fingerId)) {
            touchEvents_.push_back(e);
            continue;
        }
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (e.phase == TouchPhase::Began) {
            if (it == touches_.end())
                touches_.push_back({e.fingerId, e.position, Vec2(0), TouchPhase::Began});
            else if (ends(it->phase))
                touchEvents_.push_back(e);
            continue;  // a second down of a finger that is down changes nothing
        }
        if (it == touches_.end() || ends(it->phase)) continue;  // a finger that is not down
        if (ends(e.phase) && it->phase == TouchPhase::Began) {
            touchEvents_.push_back(e);
            continue;
        }
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (it->phase != TouchPhase::Began) it->phase = e.phase;
    }
    touchScratch_.clear();
}

void Input::loseFocus() {
    keys_.releaseAll();
    mouse_.releaseAll();
    for (Touch& t : touches_)
        if (!ends(t.phase)) t.phase = TouchPhase::Canceled;
    keyEvents_.clear();
    buttonEvents_.clear();
    touchEvents_.clear();
}

float Input::GetAxisRaw(std::string_view axis) const {
    for (const KeyAxis& a : kKeyAxes) {
        if (a.name != axis) continue;
        bool plus = GetKey(a.positive[0]) || GetKey(a.positive[1]);
        bool minus = GetKey(a.negative[0]) || GetKey(a.negative[1]);
        return (plus ? 1.f : 0.f) - (minus ? 1.f : 0.f);
    }
    if (axis == "Mouse X") return mouseDelta_.x * kPointerAxisScale;
    if (axis == "Mouse Y") return mouseDelta_.y * kPointerAxisScale;
    return 0;
}

bool Input::axisKeyHeld() const {
    for (const KeyAxis& a : kKeyAxes)
        for (Key k : {a.positive[0], a.positive[1], a.negative[0], a.negative[1]})
            if (GetKey(k)) return true;
    return false;
}

}  // namespace hound
