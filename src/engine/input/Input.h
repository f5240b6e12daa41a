#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/math.h"

namespace hound {

enum class Key { Space, F5, F12, Escape, W, A, S, D, Left, Right, Up, Down, LeftShift, Count };

// The key named as scenarios and bindings write it ("Space", "F5", "W", "Left"...).
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

enum class MouseButton { Left, Right, Middle, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};       // pixels, origin bottom-left
    Vec2 deltaPosition{0, 0};  // pixels since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// The on-screen stick moved without a finger on the screen: a scenario's `stick`,
// later a gamepad. Reaches the live joysticks in the frame it arrives.
struct StickChange {
    bool released = false;  // let go: the stick goes back to rest
    Vec2 direction{0, 0};   // held: x right, y up; the joystick applies its own dead zone
};

// Keys, axes, touches, the pointer and the stick, as the frame's input stage left
// them. Fed between frames by SDL or by a scenario through the *Event calls;
// `input()` turns what arrived into this frame's state. Losing the application's
// focus lets go of every key, button and finger.
class Input final : public EngineSystem {
public:
    int stageOrder() const override { return -100; }  // before anything reads it

    // --- Feeding (applied at the next frame's input stage, in arrival order) ---
    void keyEvent(Key key, bool down);
    void touchEvent(int fingerId, TouchPhase phase, Vec2 position);  // pixels, origin bottom-left
    void pointerMoveEvent(Vec2 position);                           // the mouse, same pixels
    void pointerButtonEvent(MouseButton button, bool down);
    void stickEvent(std::optional<Vec2> heldAt);  // nullopt: let go

    // --- This frame's state ---
    bool GetKey(Key k) const { return keys_.held[index(k)]; }
    bool GetKeyDown(Key k) const { return keys_.pressed[index(k)]; }  // went down this frame
    bool GetKeyUp(Key k) const { return keys_.released[index(k)]; }   // came up this frame

    // "Horizontal" and "Vertical": raw -1, 0 or 1 from the arrows and WASD, each axis
    // on its own, so a diagonal has length √2. "Mouse X" and "Mouse Y": the pointer's
    // movement this frame, a tenth of its pixels. Unknown names read 0.
    float GetAxisRaw(std::string_view axis) const;
    float GetAxis(std::string_view axis) const { return GetAxisRaw(axis); }
    // A key of "Horizontal" or "Vertical" is held, even when opposite keys cancel out.
    bool axisKeyHeld() const;

    // Fingers on the screen, in the order they came down. A finger that comes down
    // and lifts within one frame is seen as Began in one frame and Ended in the next.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }

    Vec2 mousePosition() const { return mousePosition_; }  // pixels, origin bottom-left
    Vec2 mouseDelta() const { return mouseDelta_; }        // pixels since the last frame
    bool GetMouseButton(MouseButton b) const { return mouse_.held[button(b)]; }
    bool GetMouseButtonDown(MouseButton b) const { return mouse_.pressed[button(b)]; }
    bool GetMouseButtonUp(MouseButton b) const { return mouse_.released[button(b)]; }

    // The stick's change this frame, if any.
    const std::optional<StickChange>& stickChange() const { return stick_; }

    unsigned stages() const override { return stage::kInput; }

    void input() override;

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static constexpr std::size_t kButtons = static_cast<std::size_t>(MouseButton::Count);
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t button(MouseButton b) { return static_cast<std::size_t>(b); }

    template <std::size_t N>
    struct Switches {
        std::array<bool, N> held{}, pressed{}, released{};
        void beginFrame();
        void set(std::size_t i, bool down);
        void releaseAll();
    };
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        Vec2 position;
    };

    void applyTouches();
    void loseFocus();

    Switches<kKeys> keys_;
    Switches<kButtons> mouse_;
    std::vector<std::pair<Key, bool>> keyEvents_;
    std::vector<std::pair<MouseButton, bool>> buttonEvents_;
    std::vector<TouchEvent> touchEvents_, touchScratch_;
    std::vector<Touch> touches_;
    std::optional<Vec2> pointerMovedTo_;
    Vec2 mousePosition_{0, 0};
    Vec2 mouseDelta_{0, 0};
    std::optional<StickChange> pendingStick_, stick_;
    bool hadFocus_ = true;
};

}  // namespace hound
