/*
 * Keeps the game's Platform values and the real window, clock and network in step, in both
 * directions. Events from SDL come in through handle, which updates Platform first and then tells
 * the engine and the listener. Requests go out through sync, which compares the values in Platform
 * with the mode last applied to the window. Reading the screen refreshes that applied mode too, so
 * the two paths do not answer each other.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>

#include <ctime>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputListener.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"

namespace hound {

namespace {
void openThroughSdl(const std::string& url) { SdlPlatform::openLink(url); }

// The local clock as the game keeps it: local wall time written as if it were UTC.
std::time_t localWallClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the number of seconds east of UTC. At 12:00 UTC in a zone two hours ahead, 7200
    // is added and formatIsoTime prints 14:00.
    return now + local.tm_gmtoff;
}
}  // namespace

SdlPlatform::SdlPlatform(Engine& engine, Window& window, Reachability::Settings reachability)
    : engine_(engine), platform_(engine.system<Platform>()), window_(window), reachability_(std::move(reachability)) {
    // Phones and tablets are the systems SDL names so; anything else has a keyboard.
    std::string system = SDL_GetPlatform();
    platform_.deviceType = system == "Android" || system == "iOS" ? DeviceType::Handheld : DeviceType::Desktop;
    platform_.systemMemoryMB = SDL_GetSystemRAM();
    platform_.setLocalNow(localWallClock());
    platform_.openLink = &openThroughSdl;
    // Matches what the checker answers before its first result, so sync reports nothing until a
    // check succeeds.
    platform_.internetReachable = false;
    readScreen();
}

// With the hook cleared, Platform goes on recording links but no longer hands them to SDL.
SdlPlatform::~SdlPlatform() { platform_.openLink = nullptr; }

bool SdlPlatform::openLink(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine().log.warning("not opening \"" + url + "\": only web addresses are opened");
        return false;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

void SdlPlatform::readScreen() {
    platform_.screenWidth = window_.drawableWidth();
    platform_.screenHeight = window_.drawableHeight();
    platform_.fullScreen = window_.fullScreen();
    // The old desktop size is kept for the comparison below, since desktopSize overwrites both
    // fields in place.
    int desktopWidth = platform_.desktopWidth, desktopHeight = platform_.desktopHeight;
    window_.desktopSize(platform_.desktopWidth, platform_.desktopHeight);
    // Recording the window's real mode as applied keeps sync from taking a player's resize for a
    // request by the game and sending it back.
    appliedWidth_ = platform_.screenWidth;
    appliedHeight_ = platform_.screenHeight;
    appliedFull_ = platform_.fullScreen;
    if (!listener_) return;
    listener_->screen(platform_.screenWidth, platform_.screenHeight, platform_.fullScreen);
    if (platform_.desktopWidth != desktopWidth || platform_.desktopHeight != desktopHeight)
        listener_->desktop(platform_.desktopWidth, platform_.desktopHeight);
}

void SdlPlatform::handle(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_.id()) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            readScreen();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            bool focus = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // A repeated event with the same state stops here, so the engine and the listener hear
            // only of changes.
            if (focus == platform_.hasFocus) break;
            platform_.hasFocus = focus;
            engine_.applicationFocus(focus);
            if (listener_) listener_->focus(focus);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
            bool paused = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
            if (paused != platform_.paused) pause(paused);
            break;
        }
        default:
            break;
        }
        return;
    }
    // On phones the system sends the app to the background and back.
    if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERFOREGROUND) {
        bool paused = e.type == SDL_APP_WILLENTERBACKGROUND;
        if (paused != platform_.paused) pause(paused);
    }
}

void SdlPlatform::pause(bool paused) {
    platform_.paused = paused;
    engine_.applicationPause(paused);
    if (listener_) listener_->pause(paused);
}

void SdlPlatform::sync() {
    // If 1280 × 720 was applied and the game sets 1920 × 1080, setMode runs once; the applied
    // values then match, and later calls do nothing until another change.
    if (platform_.screenWidth != appliedWidth_ || platform_.screenHeight != appliedHeight_ ||
        platform_.fullScreen != appliedFull_) {
        // The new size arrives later as a window event; until then the game reads
        // what it asked for.
        window_.setMode(platform_.screenWidth, platform_.screenHeight, platform_.fullScreen);
        appliedWidth_ = platform_.screenWidth;
        appliedHeight_ = platform_.screenHeight;
        appliedFull_ = platform_.fullScreen;
    }
    if (bool reachable = reachability_.reachable(); reachable != platform_.internetReachable) {
        platform_.internetReachable = reachable;
        if (listener_) listener_->online(reachable);
    }
}

}  // namespace hound
