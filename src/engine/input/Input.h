#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/math.h"
#include "engine/platform/Platform.h"

namespace hound {

enum class Key { Space, F5, F12, Escape, W, A, S, D, Left, Right, Up, Down, Count };

// The key named as scenarios and bindings write it ("Space", "F5", "W", "Left"...).
std::optional<Key> keyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};       // pixels, origin bottom-left
    Vec2 deltaPosition{0, 0};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Keys, axes, touches and the pointer, as the frame's input stage left them.
// Fed between frames by SDL or by a scenario; `input()` turns what arrived into
// this frame's state.
class Input final : public EngineSystem {
public:
    int stageOrder() const override { return -100; }  // before anything reads it

    // Events as they arrive (applied at the next frame's input stage).
    void keyEvent(Key key, bool down);
    void touchEvent(int fingerId, TouchPhase phase, Vec2 position);

    // This frame's state.
    bool GetKey(Key k) const { return held_[index(k)]; }
    bool GetKeyDown(Key k) const { return pressed_[index(k)]; }
    bool GetKeyUp(Key k) const { return released_[index(k)]; }
    // "Horizontal" and "Vertical": raw -1, 0 or 1 from the arrows and WASD.
    float GetAxisRaw(std::string_view axis) const;
    float GetAxis(std::string_view axis) const { return GetAxisRaw(axis); }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }

    // The on-screen stick when a scenario or a gamepad drives it instead of a finger.
    std::optional<Vec2> stickOverride;

    void input() override;

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        Vec2 position;
    };
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, pressed_{}, released_{};
    std::vector<std::pair<Key, bool>> keyEvents_;
    std::vector<TouchEvent> touchEvents_;
    std::vector<Touch> touches_;
};

}  // namespace hound
