#include "app/Windowed.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "app/ExitStatus.h"
#include "app/Dump.h"
#include "app/Inspector.h"
#include "app/Recorder.h"
#include "engine/audio/Audio.h"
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
    Status make() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hound-shot-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return Status::failed("cannot make a temporary data directory in " + tmpl);
        path_ = tmpl;
        return {};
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
//
// Everything that reaches the game goes into the session's recording in the order
// it arrives, each frame's measured length before the frame runs, so that the
// headless runner can play the session again: the start scene is made only after
// the first events, as the runner makes it at the first frame.
int play(Game& game, Window& window, Renderer& renderer, const WindowedOptions& windowed,
         const std::filesystem::path& screenshotDir) {
    Engine& engine = game.engine();
    SdlPlatform platform(engine, window);
    Platform& machine = engine.system<Platform>();
    Input& input = engine.system<Input>();
    SdlInput devices(input, engine.system<Gamepad>());
    std::string error;

    Recorder recorder(game.options(), engine);
    if (windowed.record && !recorder.writeTo(*windowed.record, error)) {
        std::cerr << error << "\n";
        return code(ExitStatus::LoadError);
    }
    devices.listen(&recorder);
    platform.listen(&recorder);
    Inspector inspector(engine, devices, recorder);
    if (windowed.dump) engine.system<Audio>().setRecording(true);

    // The session's end: the recording closes with its dump, and the state is written.
    auto finish = [&](int status) {
        recorder.end();
        if (windowed.dump && !writeDump(engine, *windowed.dump, error)) {
            std::cerr << error << "\n";
            return status == code(ExitStatus::Ok) ? code(ExitStatus::LoadError) : status;
        }
        return status;
    };

    RealClock clock;
    FramePacer pacer(window.vsync());
    for (bool started = false;;) {
        int windowW, windowH;
        SDL_GetWindowSize(window.sdl(), &windowW, &windowH);
        devices.setScreen(windowW, windowH, window.drawableWidth(), window.drawableHeight());
        for (SDL_Event e; SDL_PollEvent(&e);) {
            if (e.type == SDL_QUIT) return finish(code(ExitStatus::Ok));
            if (inspector.handle(e)) continue;
            if (!devices.handle(e)) platform.handle(e);
        }
        platform.sync();
        if (!started) {
            if (Status loaded = game.startScene(); !loaded) {
                tellPlayer(window, windowed, "Hound cannot start", "The game's data is damaged:\n" + loaded.message());
                return finish(code(ExitStatus::LoadError));
            }
            started = true;
            clock.tick();  // the load is no part of the first frame
        }
        renderer.setTargetSize(window.drawableWidth(), window.drawableHeight());

        double seconds = clock.tick();
        recorder.frame(seconds);
        engine.frame(seconds);
        inspector.drawOver(renderer);

        renderer.present();
        window.swap();

        if (windowed.screenshot && engine.time.realTime() >= windowed.screenshotAfter) {
            Status written = writeScreenshot(renderer, *windowed.screenshot);
            if (written) return finish(code(ExitStatus::Ok));
            std::cerr << written.message() << "\n";
            return finish(code(ExitStatus::LoadError));
        }
        if (input.GetKeyDown(Key::F12)) {
            // The picture and the session that led to it, for a report.
            std::filesystem::path file = screenshotDir / screenshotName(machine.localNow());
            if (Status written = writeScreenshot(renderer, file); written) engine.log.line("screenshot: " + file.string());
            else engine.log.warning(written.message());
            std::filesystem::path session = std::filesystem::path(file).replace_extension(".scenario");
            if (recorder.writeSoFar(session, error)) engine.log.line("recording: " + session.string());
            else engine.log.warning(error);
        }
        if (machine.quitRequested) return finish(code(ExitStatus::Ok));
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
    Result<std::unique_ptr<Window>> opened = Window::open(WindowSettings{});
    if (!opened) {
        std::cerr << opened.message() << "\n";
        SDL_Quit();
        return code(ExitStatus::NoWindow);
    }
    std::unique_ptr<Window> window = std::move(*opened);
    // A screenshot run is a tool's run: without a data directory it keeps its
    // progress in a fresh one and never touches the player's.
    ScratchDir scratch;
    if (windowed.screenshot && !options.dataDir) {
        if (Status made = scratch.make(); !made) {
            std::cerr << made.message() << "\n";
            return code(ExitStatus::NotSaved);
        }
        options.dataDir = scratch.path();
    }
    int status;
    {
        Game game(options);
        Engine& engine = game.engine();
        Renderer& renderer = engine.install<Renderer>();
        renderer.setTargetSize(window->drawableWidth(), window->drawableHeight());
        if (Status prepared = game.prepare(); !prepared) {
            status = code(game.prepareFailure());
            tellPlayer(*window, windowed, "Hound cannot start",
                       status == code(ExitStatus::LoadError) ? "The game's data is damaged:\n" + prepared.message()
                                                              : prepared.message());
        } else {
            // F12's screenshots go beside the saved progress.
            status = play(game, *window, renderer, windowed, options.dataDir ? *options.dataDir : defaultDataDir());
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
