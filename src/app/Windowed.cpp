#include "app/Windowed.h"

#include <SDL.h>

#include <iostream>

#include "engine/platform/FrameClock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/Window.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/store/DataDir.h"

namespace hound {

namespace {

// Where F12 puts a player's screenshots: beside the saved progress.
std::filesystem::path screenshotDir(const RunOptions& options) {
    if (options.dataDir) return *options.dataDir;
    return defaultDataDir();
}

}  // namespace

int runWindowed(RunOptions options, const WindowedOptions& windowed) {
    options.headless = false;
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::cerr << "cannot start SDL: " << SDL_GetError() << "\n";
        return 3;
    }
    std::string error;
    std::unique_ptr<Window> window = Window::open(WindowSettings{}, error);
    if (!window) {
        std::cerr << error << "\n";
        SDL_Quit();
        return 3;
    }

    int status = 0;
    {
        Game game(options);
        Engine& engine = game.engine();
        Renderer& renderer = engine.install<Renderer>();
        Gamepad& gamepad = engine.install<Gamepad>();
        renderer.setTargetSize(window->drawableWidth(), window->drawableHeight());
        if (std::string e = game.prepare(); !e.empty()) {
            std::cerr << e << "\n";
            status = 1;
        }
        std::optional<SdlPlatform> platform;
        if (status == 0) {
            platform.emplace(engine, *window);
            if (std::string e = game.startScene(); !e.empty()) {
                std::cerr << e << "\n";
                status = 1;
            }
        }

        Platform& machine = engine.system<Platform>();
        Input& input = engine.system<Input>();
        SdlInput devices(input, gamepad);
        RealClock clock;
        FramePacer pacer(window->vsync());
        bool running = status == 0;
        while (running) {
            int windowW, windowH;
            SDL_GetWindowSize(window->sdl(), &windowW, &windowH);
            devices.setScreen(windowW, windowH, window->drawableWidth(), window->drawableHeight());
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
                if (!devices.handle(e)) platform->handle(e);
            }
            if (!running) break;
            platform->sync();
            renderer.setTargetSize(window->drawableWidth(), window->drawableHeight());

            engine.frame(clock.tick());

            renderer.present();
            window->swap();

            if (windowed.screenshot && engine.time.realTime() >= windowed.screenshotAfter) {
                if (!writeScreenshot(renderer, *windowed.screenshot, error)) {
                    std::cerr << error << "\n";
                    status = 1;
                }
                running = false;
            } else if (input.GetKeyDown(Key::F12)) {
                std::filesystem::path dir = screenshotDir(options);
                std::filesystem::path file = dir / screenshotName(machine.localNow());
                if (writeScreenshot(renderer, file, error)) engine.log.line("screenshot: " + file.string());
                else engine.log.warning(error);
            }
            if (machine.quitRequested) running = false;
            sleepPrecisely(pacer.afterPresent(clock.now()));
        }
        // Leaving the scope closes the engine, which saves the settings store.
    }
    window.reset();
    SDL_Quit();
    return status;
}

}  // namespace hound
