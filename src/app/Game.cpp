#include "app/Game.h"

#include <cstdlib>

#include "engine/EngineClasses.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Statics.h"
#include "engine/services/CollectorAnalyticsClient.h"
#include "engine/services/HouseAdClient.h"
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
    e.random.setSeed(options_.seed);
    if (options_.headless) e.time.setFixedFrameTime(options_.frameTime);
    e.log.setEcho(!options_.headless);
    e.install<Input>();
    // Headless runs have the controller too, so that a replay can press its buttons.
    e.install<Gamepad>();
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
    auto online = [&e] { return e.system<Platform>().internetReachable; };
    auto ads = std::make_unique<HouseAdClient>(realTime, online);
    // A headless run is nobody's first launch: it takes consent as given unless its
    // scenario says otherwise.
    if (options_.headless) ads->setConsentWhenUnasked(ConsentAnswer::Accepted);
    e.install<Services>(std::move(ads), std::make_unique<CollectorAnalyticsClient>(realTime));
    // Launch values are read back through the scene manager's assets: after it is installed.
    static bool captured = false;
    if (!captured) {
        Statics::captureLaunchValues();
        captured = true;
    } else {
        Statics::reset();  // a second run in this process starts from launch values too
    }
}

Game::~Game() {
    engine_.reset();
    if (tempDir_) {
        std::error_code ec;
        std::filesystem::remove_all(*tempDir_, ec);
    }
}

Status Game::prepare() {
    // What fails first is the stores': no place to keep the progress.
    prepareFailure_ = ExitStatus::NotSaved;
    std::filesystem::path dir;
    if (options_.dataDir) {
        dir = *options_.dataDir;
    } else if (options_.headless) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hound-run-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return Status::failed("cannot make a temporary data directory in " + tmpl);
        dir = tmpl;
        tempDir_ = dir;
    } else {
        dir = defaultDataDir();
    }
    Result<SettingsStore> opened = SettingsStore::open(dir, engine_->log);
    if (!opened) {
        // Only a file written by a newer game is refused as read but wrong.
        if (opened.status().code() == StatusCode::Invalid) prepareFailure_ = ExitStatus::NewerSave;
        return opened.status();
    }
    declareSavedKeys(*opened);
    engine_->setStore(std::make_unique<SettingsStore>(std::move(*opened)));
    // The ad client keeps the player's consent there, the analytics client its queue of events.
    Services& services = engine_->system<Services>();
    if (Status consent = services.ads().openConsentStore(dir, engine_->log); !consent) return consent;
    if (Status queue = services.analytics().openQueue(dir, engine_->log); !queue) return queue;
    prepareFailure_ = ExitStatus::LoadError;
    // Built navigation meshes are kept beside the saved progress.
    engine_->system<Navigation>().setCacheDir(dir / "navmesh");
    if (Status read = engine_->system<SceneManager>().loadProject(options_.assetsRoot); !read) return read;
    Status physics = engine_->system<Physics>().loadProject(options_.assetsRoot);
    if (physics) prepareFailure_ = ExitStatus::Ok;
    return physics;
}

Status Game::startScene() { return engine_->system<SceneManager>().loadNow(options_.scene); }

std::string Game::closeStore() { return engine_->hasStore() ? engine_->store().close() : std::string(); }

}  // namespace hound
