#include "app/Windowed.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "app/ExitStatus.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/store/DataDir.h"

namespace hound {

namespace {

// A directory removed with everything in it when the run ends.
class ScratchDir {
public:
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    bool make(std::string& error) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hound-shot-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            error = "cannot make a temporary data directory in " + tmpl;
            return false;
        }
        path_ = tmpl;
        return true;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// What the player must know before the game ends: on stderr, and in a dialog over
// the window, since a player of the windowed game does not read stderr. A screenshot
// run is a tool's, and no dialog waits for anyone there.
void tellPlayer(const Window& window, const WindowedOptions& windowed, const std::string& title,
                const std::string& message) {
    std::cerr << message << "\n";
    if (!windowed.screenshot) window.showError(title, message);
}

// The frames of a run, from the start scene until the player closes the window,
// the game quits or the screenshot asked for is taken. Returns the exit code.
int play(Game& game, Window& window, Renderer& renderer, Gamepad& gamepad, const WindowedOptions& windowed,
         const std::filesystem::path& screenshotDir) {
    Engine& engine = game.engine();
    SdlPlatform platform(engine, window);
    if (std::string e = game.startScene(); !e.empty()) {
        tellPlayer(window, windowed, "Hound cannot start", "The game's data is damaged:\n" + e);
        return code(ExitStatus::LoadError);
    }
    Platform& machine = engine.system<Platform>();
    Input& input = engine.system<Input>();
    SdlInput devices(input, gamepad);
    RealClock clock;
    FramePacer pacer(window.vsync());
    std::string error;
    for (;;) {
        int windowW, windowH;
        SDL_GetWindowSize(window.sdl(), &windowW, &windowH);
        devices.setScreen(windowW, windowH, window.drawableWidth(), window.drawableHeight());
        for (SDL_Event e; SDL_PollEvent(&e);) {
            if (e.type == SDL_QUIT) return code(ExitStatus::Ok);
            if (!devices.handle(e)) platform.handle(e);
        }
        platform.sync();
        renderer.setTargetSize(window.drawableWidth(), window.drawableHeight());

        engine.frame(clock.tick());

        renderer.present();
        window.swap();

        if (windowed.screenshot && engine.time.realTime() >= windowed.screenshotAfter) {
            if (writeScreenshot(renderer, *windowed.screenshot, error)) return code(ExitStatus::Ok);
            std::cerr << error << "\n";
            return code(ExitStatus::LoadError);
        }
        if (input.GetKeyDown(Key::F12)) {
            std::filesystem::path file = screenshotDir / screenshotName(machine.localNow());
            if (writeScreenshot(renderer, file, error)) engine.log.line("screenshot: " + file.string());
            else engine.log.warning(error);
        }
        if (machine.quitRequested) return code(ExitStatus::Ok);
        sleepPrecisely(pacer.afterPresent(clock.now()));
    }
}

}  // namespace

int runWindowed(RunOptions options, const WindowedOptions& windowed) {
    options.headless = false;
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::cerr << "cannot start SDL: " << SDL_GetError() << "\n";
        return code(ExitStatus::NoWindow);
    }
    std::string error;
    std::unique_ptr<Window> window = Window::open(WindowSettings{}, error);
    if (!window) {
        std::cerr << error << "\n";
        SDL_Quit();
        return code(ExitStatus::NoWindow);
    }
    // A screenshot run is a tool's run: without a data directory it keeps its
    // progress in a fresh one and never touches the player's.
    ScratchDir scratch;
    if (windowed.screenshot && !options.dataDir) {
        if (!scratch.make(error)) {
            std::cerr << error << "\n";
            return code(ExitStatus::NotSaved);
        }
        options.dataDir = scratch.path();
    }
    int status;
    {
        Game game(options);
        Engine& engine = game.engine();
        Renderer& renderer = engine.install<Renderer>();
        Gamepad& gamepad = engine.install<Gamepad>();
        renderer.setTargetSize(window->drawableWidth(), window->drawableHeight());
        if (std::string e = game.prepare(); !e.empty()) {
            status = code(game.prepareFailure());
            tellPlayer(*window, windowed, "Hound cannot start",
                       status == code(ExitStatus::LoadError) ? "The game's data is damaged:\n" + e : e);
        } else {
            // F12's screenshots go beside the saved progress.
            status = play(game, *window, renderer, gamepad, windowed, options.dataDir ? *options.dataDir : defaultDataDir());
        }
        if (std::string e = game.closeStore(); !e.empty()) {
            tellPlayer(*window, windowed, "Hound could not save your progress", e);
            if (status == code(ExitStatus::Ok)) status = code(ExitStatus::NotSaved);
        }
    }
    window.reset();
    SDL_Quit();
    return status;
}

}  // namespace hound
