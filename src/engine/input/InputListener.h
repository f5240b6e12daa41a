#pragma once
#include "engine/core/math.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"

namespace hound {

// Hears everything that reaches the game from outside it, as the windowed game's
// SDL side hands it in between two frames: the player's keys, pointer, fingers and
// game controller (as fed to Input and Gamepad), and what the machine changes on
// Platform (the screen, focus, pause, reachability). Told after the game has been
// given it, in the order it came. The recorder of a session listens here; what
// the game does in answer (a stick moved by the controller, a screen mode it asks
// for) is the game's own and is not told.
class InputListener {
public:
    virtual ~InputListener() = default;

    virtual void key(Key key, bool down) = 0;
    virtual void pointerMoved(Vec2 position) = 0;  // pixels, origin bottom-left
    virtual void pointerButton(MouseButton button, bool down) = 0;
    virtual void touch(int fingerId, TouchPhase phase, Vec2 position) = 0;

    virtual void gamepadConnected(bool on) = 0;
    virtual void gamepadButton(GamepadButton button, bool down) = 0;
    virtual void gamepadLeftStick(Vec2 position) = 0;  // x right, y up, each -1..1
    virtual void gamepadRightStick(Vec2 position) = 0;

    virtual void screen(int width, int height, bool fullScreen) = 0;  // pixels
    virtual void desktop(int width, int height) = 0;
    virtual void focus(bool hasFocus) = 0;
    virtual void pause(bool paused) = 0;
    virtual void online(bool reachable) = 0;
};

}  // namespace hound
