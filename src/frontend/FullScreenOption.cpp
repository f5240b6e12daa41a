#include "frontend/FullScreenOption.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace hound {

namespace {

// The window's size whenever the game leaves full screen, whatever it was before.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

}  // namespace

void FullScreenOption::Update() {
    // Once, in the frame the key goes down: holding it does not toggle again.
    if (!engine().system<Input>().GetKeyDown(Key::F5)) return;
    Platform& screen = engine().system<Platform>();
    if (screen.fullScreen) screen.SetResolution(kWindowWidth, kWindowHeight, false);
    else screen.SetResolution(screen.desktopWidth, screen.desktopHeight, true);
}

}  // namespace hound
