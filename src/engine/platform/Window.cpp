/*
 * Brings up SDL video, a resizable window and a core OpenGL context in that order, and takes them
 * down in reverse. Opening either returns a complete window with its context current or a status
 * that says which step failed. The remaining methods are thin queries and requests on the SDL
 * window, and they rely on open having succeeded.
 */
#include "engine/platform/Window.h"

// libepoxy's header comes before anything of SDL's OpenGL side.
#include <epoxy/gl.h>

#include <SDL.h>

#ifdef __SANITIZE_ADDRESS__
#include <dlfcn.h>
#endif

namespace hound {

namespace {
#ifdef __SANITIZE_ADDRESS__
// Mesa unloads its driver when the last context goes, and the leak checker then
// reports the driver's own allocations as leaks it cannot name. Kept loaded, they
// are not leaks.
void keepMesaLoaded() {
    static bool done = false;
    if (done) return;
    done = true;
    // RTLD_NODELETE keeps the library mapped even after its last handle is closed. The first path
    // that loads ends the search, and if none does the program carries on without it.
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib/dri/swrast_dri.so"})
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE)) return;
}
#else
void keepMesaLoaded() {}
#endif
}  // namespace

Result<std::unique_ptr<Window>> Window::open(const WindowSettings& settings) {
    keepMesaLoaded();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Status::missing(std::string("no video device: ") + SDL_GetError());
    }
    // From here on the destructor balances SDL_InitSubSystem: each failed return below destroys
    // `w`, which releases whatever exists by then. The failure above returns before there is a
    // `w`, so it quits nothing.
    std::unique_ptr<Window> w(new Window);
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before either call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    // The renderer draws into its own multisampled targets and copies the finished
    // picture here, so the window's own buffer needs neither depth nor samples.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        return Status::failed(std::string("cannot open the window: ") + SDL_GetError());
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        return Status::failed(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    }
    // The queries below read whichever context is current, so this one has to be made current
    // first.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // The version string varies by driver; the numbers and the profile bit do not.
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Version 3.2 gives 32 and is refused, 3.3 gives 33 and 4.0 gives 40, which both pass if the
    // core bit is set.
    if (major * 10 + minor < 33 || !(profile & GL_CONTEXT_CORE_PROFILE_BIT)) {
        return Status::failed("the OpenGL context is " + std::to_string(major) + "." + std::to_string(minor) +
                              ", not 3.3 core or later");
    }
    // True only if waiting was both asked for and accepted. A driver that refuses does not make
    // opening fail; vsync() then reports false.
    w->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Set explicitly, so that a driver's own default cannot leave the wait switched on.
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

Window::~Window() {
    // The context goes before its window, and both before the video subsystem they depend on. The
    // null checks cover an open that stopped halfway.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

int Window::drawableWidth() const {
    int w, h;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w, h;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

bool Window::fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::desktopSize(int& width, int& height) const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    // A negative index means SDL could not tell the display, so the first one stands in. If its
    // mode cannot be read either, the drawable size is used, so both outputs are set on every
    // path.
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    } else {
        width = drawableWidth();
        height = drawableHeight();
    }
}

void Window::setMode(int width, int height, bool full) {
    if (full) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Full screen is left first, so that the new size applies to the window in its windowed state.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, width, height);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

bool Window::showError(const std::string& title, const std::string& message) const {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), window_) == 0;
}

}  // namespace hound
