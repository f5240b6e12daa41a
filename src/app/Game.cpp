#include "app/Game.h"

#include <cstdlib>

#include "engine/EngineClasses.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RecordingAdClient.h"
#include "engine/services/RecordingAnalyticsClient.h"
#include "engine/services/Services.h"
#include "engine/store/DataDir.h"
#include "engine/ui/Ui.h"
#include "frontend/SavedKeys.h"
#include "game/GameClasses.h"

namespace hound {

void registerAllClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEngineClasses();
    registerGameClasses();
}

Game::Game(RunOptions options) : options_(std::move(options)) {
    registerAllClasses();
    engine_ = std::make_unique<Engine>();
    Engine& e = *engine_;
    static bool captured = false;
    if (!captured) {
        e.statics.captureLaunchValues();
        captured = true;
    } else {
        e.statics.reset();  // a second run in this process starts from launch values too
    }
    e.random.setSeed(options_.seed);
    if (options_.headless) e.time.setFixedFrameTime(options_.frameTime);
    e.log.setEcho(!options_.headless);
    e.install<Input>();
    e.install<Platform>();
    // Headless runs hear nothing and keep the list of what played for the dump;
    // the windowed game plays through the sound device and keeps no list.
    if (options_.headless)
        e.install<Audio>();
    else
        e.install<Audio>(openOpenAlDevice(e.log), false);
    e.install<AnimationSystem>();
    e.install<Ui>();
    e.install<RenderWorld>();
    e.install<SceneManager>();
    e.install<Navigation>();
    e.install<Physics>();
    auto realTime = [&e] { return e.time.realTime(); };
    e.install<Services>(std::make_unique<RecordingAdClient>(realTime),
                        std::make_unique<RecordingAnalyticsClient>(realTime));
}

Game::~Game() {
    engine_.reset();
    if (tempDir_) {
        std::error_code ec;
        std::filesystem::remove_all(*tempDir_, ec);
    }
}

std::string Game::prepare() {
    // What fails first is the store's: no place to keep the progress.
    prepareFailure_ = ExitStatus::NotSaved;
    std::filesystem::path dir;
    if (options_.dataDir) {
        dir = *options_.dataDir;
    } else if (options_.headless) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hound-run-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return "cannot make a temporary data directory in " + tmpl;
        dir = tmpl;
        tempDir_ = dir;
    } else {
        dir = defaultDataDir();
    }
    SettingsStore::OpenResult opened = SettingsStore::open(dir, engine_->log);
    if (!opened) {
        if (opened.kind == SettingsStore::OpenError::WrittenByNewer) prepareFailure_ = ExitStatus::NewerSave;
        return opened.error;
    }
    declareSavedKeys(*opened.store);
    engine_->setStore(std::make_unique<SettingsStore>(std::move(*opened.store)));
    prepareFailure_ = ExitStatus::LoadError;
    // Built navigation meshes are kept beside the saved progress.
    engine_->system<Navigation>().setCacheDir(dir / "navmesh");
    if (std::string error = engine_->system<SceneManager>().loadProject(options_.assetsRoot); !error.empty())
        return error;
    std::string error = engine_->system<Physics>().loadProject(options_.assetsRoot);
    if (error.empty()) prepareFailure_ = ExitStatus::Ok;
    return error;
}

std::string Game::startScene() { return engine_->system<SceneManager>().loadNow(options_.scene); }

std::string Game::closeStore() { return engine_->hasStore() ? engine_->store().close() : std::string(); }

}  // namespace hound
