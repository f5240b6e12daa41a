#pragma once
#include <memory>
#include <string>

#include "engine/platform/Reachability.h"

union SDL_Event;

namespace hound {

class Engine;
class InputListener;
class Platform;
class Window;

// The windowed game's side of `Platform`: fills it from SDL and the machine, and
// carries the game's requests (resolution, links) back out.
class SdlPlatform {
public:
    SdlPlatform(Engine& engine, Window& window, Reachability::Settings reachability = {});
    ~SdlPlatform();

    // A window or application event: size, focus, minimising, the app going to the
    // background. Focus and pause reach the game's behaviours at once.
    void handle(const SDL_Event& event);

    // Between frames: the game's screen requests go to the window, and the
    // reachability found in the background reaches the game.
    void sync();

    // Tells `listener` (null: nobody) each change that the machine makes from now on.
    void listen(InputListener* listener) { listener_ = listener; }

    // Opens `url` in the player's browser through SDL (never through a shell), for
    // web addresses only. False when refused or when SDL cannot.
    static bool openLink(const std::string& url);

private:
    void readScreen();
    void pause(bool paused);

    Engine& engine_;
    Platform& platform_;
    Window& window_;
    Reachability reachability_;
    // The mode the window was last put in, to tell the game's requests from the player's resizing.
    int appliedWidth_ = 0, appliedHeight_ = 0;
    bool appliedFull_ = false;
    InputListener* listener_ = nullptr;
};

}  // namespace hound
