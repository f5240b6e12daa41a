#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace hound {

class Engine;
class Gamepad;
class Input;
class InputListener;

// The windowed game's side of Input and Gamepad: SDL's events become the
// engine's keys, pointer, touches and controller. Positions become drawable
// pixels from the bottom-left corner. The mouse is the pointer (and, through the
// UI, one touch); fingers on a touch screen are touches with small ids, reused
// as fingers lift, several at once. Touches that SDL also reports as mouse
// events reach the game once, as touches.
class SdlInput {
public:
    SdlInput(Input& input, Gamepad& gamepad);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window's size in screen units and its drawable's in pixels (they differ on
    // high-density displays).
    void setScreen(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // A mouse position as SDL gives it (window units, y down) in the game's pixels.
    Vec2 pointerPixels(int x, int y) const;

    // True when the event was input (and has been passed on).
    bool handle(const SDL_Event& event);

    // Tells `listener` (null: nobody) all that is passed on from now on.
    void listen(InputListener* listener) { listener_ = listener; }

private:
    // Each passes one thing on to the game, and tells the listener.
    void key(Key key, bool down);
    void pointerMoved(Vec2 position);
    void pointerButton(MouseButton button, bool down);
    void touch(int fingerId, TouchPhase phase, Vec2 position);
    void gamepadConnected(bool on);

    int fingerSlot(std::int64_t touch, std::int64_t finger, bool create);
    void openController(int deviceIndex);
    void closeController(std::int32_t instanceId);

    Input& input_;
    Gamepad& gamepad_;
    float windowW_ = 1280, windowH_ = 720, drawableW_ = 1280, drawableH_ = 720;
    struct Finger {
        std::int64_t touch, finger;
    };
    std::vector<Finger> fingers_;  // by game finger id; a lifted finger's slot is {-1, -1}
    Vec2 left_{0}, right_{0};  // the sticks as their axes last reported
    _SDL_GameController* controller_ = nullptr;
    std::int32_t controllerId_ = -1;
    InputListener* listener_ = nullptr;
};

}  // namespace hound
