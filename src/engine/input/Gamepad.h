#pragma once
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/math.h"

namespace hound {

class GamepadButtons;

// A game controller's buttons by their place, whatever their labels: the face
// buttons south (A / cross), east, west, north, and start and back.
enum class GamepadButton { South, East, West, North, Start, Back, Count };
std::span<const std::string_view> enumNames(GamepadButton);

// The game controller, when one is plugged in. Its left stick steers like the
// on-screen stick, its right stick turns the free-look cameras as a mouse drag
// would, and its buttons press the UI buttons that the scene's GamepadButtons
// bind to them. Fed between frames by SDL (or a test); acts at the start of the
// input stage, just before Input takes in what arrived, so that the stick reaches
// the joysticks in the same frame.
class Gamepad final : public EngineSystem {
public:
    int stageOrder() const override { return -110; }

    // Stick deflections below this length read as rest.
    static constexpr float kDeadZone = 0.2f;

    // --- Feeding ---
    void connected(bool on);
    void buttonEvent(GamepadButton button, bool down);
    // x right, y up, each -1..1 (SDL's y grows downwards: the caller turns it round).
    void leftStickEvent(Vec2 position) { left_ = position; }
    void rightStickEvent(Vec2 position) { right_ = position; }

    // --- This frame's state ---
    bool isConnected() const { return connected_; }
    bool GetButton(GamepadButton b) const { return held_[index(b)]; }
    bool GetButtonDown(GamepadButton b) const { return pressed_[index(b)]; }
    // With the dead zone applied and rescaled, so that just past it reads just above 0.
    Vec2 leftStick() const { return filtered(left_); }
    Vec2 rightStick() const { return filtered(right_); }

    unsigned stages() const override { return stage::kInput; }

    void input() override;

    void add(GamepadButtons& bindings);
    void remove(GamepadButtons& bindings);

private:
    static std::size_t index(GamepadButton b) { return static_cast<std::size_t>(b); }
    static Vec2 filtered(Vec2 raw);
    void turnFreeLookCameras(Vec2 look);

    static constexpr std::size_t kButtons = static_cast<std::size_t>(GamepadButton::Count);
    bool connected_ = false;
    std::array<bool, kButtons> held_{}, pressed_{};
    std::vector<std::pair<GamepadButton, bool>> events_;
    Vec2 left_{0}, right_{0};
    bool steering_ = false;  // the left stick holds the on-screen stick
    std::vector<Ref<GamepadButtons>> bindings_;
};

}  // namespace hound
