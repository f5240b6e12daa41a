/*
 * Translates SDL events into calls on Input and Gamepad, and repeats each one to the listener, if
 * set, after the game has received it. handle() is the entry point: it maps SDL's codes and
 * coordinates to the engine's own, dropping what has no counterpart. Between events it remembers
 * which finger holds which small id, where both sticks last stood and which controller is open.
 * Pointer and finger positions are scaled by the sizes last given to setScreen, so that must be
 * called again whenever the window changes size.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <optional>

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/InputListener.h"

namespace hound {

namespace {

// By place on the keyboard, so that WASD sits under the same fingers on every layout.
std::optional<Key> keyOf(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_F5: return Key::F5;
    case SDL_SCANCODE_F12: return Key::F12;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    default: return std::nullopt;
    }
}

std::optional<MouseButton> mouseButtonOf(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return std::nullopt;
    }
}

std::optional<GamepadButton> gamepadButtonOf(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    default: return std::nullopt;
    }
}

// Sint16 reaches one step further down than up, so each side is divided by its own limit: -32768
// gives exactly -1 and 32767 exactly 1.
float axisValue(Sint16 v) { return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f; }

}  // namespace

SdlInput::SdlInput(Input& input, Gamepad& gamepad) : input_(input), gamepad_(gamepad) {
    // A touch screen's fingers come as touches; SDL's copies of them as mouse events
    // are dropped below rather than switched off, so a hint set elsewhere cannot double them.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Started only if nothing else has done so already.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput() {
    if (controller_) SDL_GameControllerClose(controller_);
}

void SdlInput::setScreen(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // Sizes are held to at least 1, so that pointerPixels never divides by zero.
    windowW_ = static_cast<float>(std::max(windowWidth, 1));
    windowH_ = static_cast<float>(std::max(windowHeight, 1));
    drawableW_ = static_cast<float>(std::max(drawableWidth, 1));
    drawableH_ = static_cast<float>(std::max(drawableHeight, 1));
}

// Returns the index in fingers_ that serves as the game's finger id, or -1 for an unknown finger
// when create is false. Slots are emptied but never erased, because erasing one would renumber the
// fingers after it. With ids 0 and 1 down, lifting 0 and touching again gives the new finger 0,
// while 1 keeps its id.
int SdlInput::fingerSlot(std::int64_t touch, std::int64_t finger, bool create) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].touch == touch && fingers_[i].finger == finger) return static_cast<int>(i);
    if (!create) return -1;
    // The lowest free id, as phones number fingers.
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].finger == -1 && fingers_[i].touch == -1) {
            fingers_[i] = {touch, finger};
            return static_cast<int>(i);
        }
    fingers_.push_back({touch, finger});
    return static_cast<int>(fingers_.size() - 1);
}

void SdlInput::key(Key k, bool down) {
    input_.keyEvent(k, down);
    if (listener_) listener_->key(k, down);
}

void SdlInput::pointerMoved(Vec2 position) {
    input_.pointerMoveEvent(position);
    if (listener_) listener_->pointerMoved(position);
}

void SdlInput::pointerButton(MouseButton b, bool down) {
    input_.pointerButtonEvent(b, down);
    if (listener_) listener_->pointerButton(b, down);
}

void SdlInput::touch(int fingerId, TouchPhase phase, Vec2 position) {
    input_.touchEvent(fingerId, phase, position);
    if (listener_) listener_->touch(fingerId, phase, position);
}

void SdlInput::gamepadConnected(bool on) {
    gamepad_.connected(on);
    if (listener_) listener_->gamepadConnected(on);
}

void SdlInput::openController(int deviceIndex) {
    // While one controller is open, further ones are ignored; closeController looks for them once
    // it is gone.
    if (controller_ || !SDL_IsGameController(deviceIndex)) return;
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (!controller_) return;
    // SDL announces a new controller by device index but a removed one by instance id, so the id
    // is kept for closeController to compare.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    gamepadConnected(true);
}

void SdlInput::closeController(std::int32_t instanceId) {
    if (!controller_ || instanceId != controllerId_) return;
    SDL_GameControllerClose(controller_);
    // Cleared before the search below, since openController does nothing while a controller is
    // set.
    controller_ = nullptr;
    controllerId_ = -1;
    // The next controller reports one axis at a time, and must not be paired with the old one's
    // last value on the other axis.
    left_ = right_ = Vec2(0);
    // Told before the search, so the game sees the old controller leave before a replacement
    // connects.
    gamepadConnected(false);
    // Another one may still be plugged in.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) openController(i);
}

Vec2 SdlInput::pointerPixels(int x, int y) const {
    // The half unit aims at the middle of the window unit. With a 1280x720 window and a 2560x1440
    // drawable, (0, 0) becomes (1, 1439), near the top-left corner.
    return Vec2((static_cast<float>(x) + 0.5f) * drawableW_ / windowW_,
                drawableH_ - (static_cast<float>(y) + 0.5f) * drawableH_ / windowH_);
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeats of a held key are consumed here, so neither the game nor the listener hears
        // them.
        if (e.key.repeat) return true;
        if (auto k = keyOf(e.key.keysym.scancode)) key(*k, e.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        pointerMoved(pointerPixels(e.motion.x, e.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        // The position goes first, so that a click lands where the button changed even if no
        // motion event came before it.
        pointerMoved(pointerPixels(e.button.x, e.button.y));
        if (auto b = mouseButtonOf(e.button.button)) pointerButton(*b, e.type == SDL_MOUSEBUTTONDOWN);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window, y down.
        Vec2 p(e.tfinger.x * drawableW_, (1 - e.tfinger.y) * drawableH_);
        bool down = e.type == SDL_FINGERDOWN;
        // Only a finger coming down may claim a slot; motion and lifting must find an existing
        // one.
        int id = fingerSlot(e.tfinger.touchId, e.tfinger.fingerId, down);
        if (id < 0) return true;  // a finger that came down before the game was watching
        TouchPhase phase = down ? TouchPhase::Began : e.type == SDL_FINGERMOTION ? TouchPhase::Moved : TouchPhase::Ended;
        touch(id, phase, p);
        // Freed only after the lift has been passed on under this id. The id may be taken again
        // within the same frame: Input then holds the new touch back until the lift has been seen.
        if (e.type == SDL_FINGERUP) fingers_[static_cast<std::size_t>(id)] = {-1, -1};
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        openController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeController(e.cdevice.which);
        return true;
    // SDL reports only opened controllers, and one is opened at a time.
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto b = gamepadButtonOf(e.cbutton.button)) {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            gamepad_.buttonEvent(*b, down);
            if (listener_) listener_->gamepadButton(*b, down);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        // Each axis arrives alone; the stick is both. SDL's y grows downwards.
        float v = axisValue(e.caxis.value);
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: left_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: left_.y = -v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: right_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: right_.y = -v; break;
        // Axes other than the two sticks' count as handled but go nowhere.
        default: return true;
        }
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            // The whole stick is sent, with the other axis as last reported: after x = 0.5, an SDL
            // y of -1 sends (0.5, 1).
            gamepad_.leftStickEvent(left_);
            if (listener_) listener_->gamepadLeftStick(left_);
        } else {
            gamepad_.rightStickEvent(right_);
            if (listener_) listener_->gamepadRightStick(right_);
        }
        return true;
    }
    default:
        // Not input, so the caller learns that the event is still unhandled.
        return false;
    }
}

}  // namespace hound
