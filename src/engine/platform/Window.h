#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Status.h"

struct SDL_Window;

namespace hound {

struct WindowSettings {
    int width = 1280;  // pixels, the windowed size
    int height = 720;
    std::string title = "Hound";
    bool vsync = true;
};

// The game's one window and its OpenGL 3.3 core context, whose functions come
// through libepoxy. Owns SDL's video subsystem for as long as it lives.
class Window {
public:
    // Opens the window and makes its context current. Missing when there is no video
    // device, failed when there is no OpenGL 3.3 core context.
    static Result<std::unique_ptr<Window>> open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    std::uint32_t id() const;

    // Pixels of what the renderer draws into (can differ from the window's size in
    // screen units on high-density displays).
    int drawableWidth() const;
    int drawableHeight() const;
    bool fullScreen() const;
    // The desktop's resolution on the display that holds the window.
    void desktopSize(int& width, int& height) const;

    // Full screen takes the desktop's own mode (no mode switch, whatever size is
    // asked); windowed takes `width` × `height`.
    void setMode(int width, int height, bool full);

    // Shows the player `message` in the platform's own dialog over the window, and
    // waits until the player closes it. False when the platform has no dialog (SDL's
    // off-screen driver, say).
    bool showError(const std::string& title, const std::string& message) const;

    // Whether the driver took the request to wait for the display's refresh.
    bool vsync() const { return vsync_; }
    void swap();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

}  // namespace hound
