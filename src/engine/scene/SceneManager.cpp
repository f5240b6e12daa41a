/*
 * Finds scenes by build index, name or file, builds them aside and swaps them in as the active
 * scene. LoadScene and LoadSceneAsync only record a request, which endFrame carries out; loadNow
 * does the whole job at once. All of them go through locate, then stageAll, which does the work
 * that may fail, then goLive, which replaces the running scene. Since staging comes first, a scene
 * with faulty data leaves the active one in place. Only one request is held at a time, in
 * loading_.
 */
#include "engine/scene/SceneManager.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/Asset.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"

namespace hound {

using nlohmann::json;

// What has been built of a scene that is not live yet.
struct SceneManager::Staged {
    std::unique_ptr<Scene> scene;
    // The builder below keeps a reference to this context, so a Staged must stay where it was
    // made; it is passed around by unique_ptr and not moved itself.
    BuildContext ctx;
    std::unique_ptr<SceneBuilder> builder;
    // Plain pointers to objects that the builder owns until goLive hands them over.
    std::vector<GameObject*> roots;
    json data;
};

// A load in progress: one step per frame.
struct SceneManager::Loading {
    std::string name;
    std::filesystem::path file;
    // Stays -1 for a scene file that is not in the build list.
    int index = -1;
    int step = 0;
    bool async = false;
    // Null for a plain LoadScene, so code shared by both kinds of load must test it.
    std::shared_ptr<AsyncOperation> op;
    std::unique_ptr<Staged> staged;
};

// Constructor and destructor are defined here because destroying loading_ needs the full type of
// Loading, which is known only in this file.
SceneManager::SceneManager() = default;
SceneManager::~SceneManager() = default;

namespace {
constexpr int kAsyncSteps = 4;  // read, build, check, switch
}

Status SceneManager::loadProject(const std::filesystem::path& assetsRoot) {
    assetsRoot_ = assetsRoot;
    assets_.setRoot(assetsRoot);
    try {
        json project = parseJsonFile((assetsRoot / "project.json").string(), "project.json");
        // Cleared only after the file has parsed, so an unreadable project keeps the former list.
        // The order of entries in the file becomes the build index.
        buildList_.clear();
        for (const json& e : project.at("buildList")) buildList_.push_back({e.at("name"), e.at("path")});
        if (project.contains("layers"))
            for (auto& [key, name] : project["layers"].items()) {
                // from_chars leaves -1 in place when it can read no number from the key, and the
                // range test then refuses it.
                int layer = -1;
                std::from_chars(key.data(), key.data() + key.size(), layer);
                if (layer < 0 || layer > 31 || !name.is_string())
                    return Status::invalid("project.json: layers: \"" + key + "\" is not a layer 0..31 with a name");
                engine().layers.setName(layer, name.get<std::string>());
            }
    } catch (const LoadError& e) {
        return e.status();
    } catch (const json::exception& e) {
        return Status::invalid(std::string("project.json: ") + e.what());
    }
    return {};
}

// Tries a build index, then a build-list name, then a path to a .json file. Text that is wholly a
// number is settled as an index, so a scene named "3" cannot be reached by that name.
Result<SceneManager::Located> SceneManager::locate(std::string_view what) const {
    int n = -1;
    auto [p, ec] = std::from_chars(what.data(), what.data() + what.size(), n);
    if (ec == std::errc{} && p == what.data() + what.size()) {
        if (n < 0 || n >= static_cast<int>(buildList_.size()))
            return Status::missing("unknown scene: no build index " + std::string(what));
        const BuildEntry& e = buildList_[static_cast<std::size_t>(n)];
        return Located{e.name, assetsRoot_ / e.path, n};
    }
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == what) return Located{buildList_[i].name, assetsRoot_ / buildList_[i].path, static_cast<int>(i)};
    std::filesystem::path f(what);
    // The error_code overloads report trouble here instead of throwing; an entry whose file does
    // not exist simply does not match below.
    std::error_code fsError;
    if (f.extension() == ".json" && std::filesystem::is_regular_file(f, fsError)) {
        Located found{f.stem().string(), f, -1};
        for (std::size_t i = 0; i < buildList_.size(); ++i)
            if (std::filesystem::equivalent(assetsRoot_ / buildList_[i].path, f, fsError)) found.index = static_cast<int>(i);
        return found;
    }
    if (std::string why = pathTooLong(what); !why.empty()) return Status::missing("unknown scene: " + why);
    return Status::missing("unknown scene \"" + std::string(what) +
                           "\" (not a build index, a build-list name or a scene file)");
}

// Does everything that can find a fault in the data, and touches neither the world nor the active
// scene. The caller gets a complete Staged or a LoadError.
std::unique_ptr<SceneManager::Staged> SceneManager::stageAll(const std::string& name, const std::filesystem::path& file,
                                                             int index) {
    auto staged = std::make_unique<Staged>();
    std::string shown = file.lexically_relative(assetsRoot_).string();
    // With the root "assets", "assets/scenes/a.json" is shown as "scenes/a.json". A file outside
    // the root would begin with "..", so its full path is shown instead.
    if (shown.empty() || shown.starts_with("..")) shown = file.string();
    staged->data = parseJsonFile(file.string(), shown);
    staged->scene = std::make_unique<Scene>(name, shown, index);
    staged->ctx.assets = &assets_;
    staged->builder = std::make_unique<SceneBuilder>(staged->ctx, shown);
    const json& data = staged->data;
    if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array())
        throw LoadError(shown + ": a scene is {\"objects\": [...]}");
    for (auto& [key, value] : data.items())
        if (key != "objects") throw LoadError(shown + ": unknown key \"" + key + "\"");
    for (const json& o : data["objects"]) staged->roots.push_back(&staged->builder->build(o, nullptr, nullptr, ""));
    // References wait until all roots exist, so an object may refer to one that comes later in the
    // file. Empty required references can be told only after resolving.
    staged->ctx.sceneRoots = staged->roots;
    staged->ctx.resolve();
    staged->builder->checkRequiredReferences();
    validateTemplates(staged->ctx);
    return staged;
}

void SceneManager::goLive(Staged& staged) {
    World& world = engine().world;
    world.replaceActiveScene(std::move(staged.scene));
    // The scene is read back from the world because the move above left staged.scene null.
    Scene& scene = *world.activeScene();
    world.goLive(scene, staged.roots, std::move(staged.builder->owned()));
    for (EngineSystem* s : engine().systems()) s->sceneLoaded(scene);
}

// Runs at once instead of waiting for endFrame. A failure is both returned and kept in
// lastFailure_.
Status SceneManager::loadNow(std::string_view what) {
    Result<Located> scene = locate(what);
    if (!scene) return lastFailure_ = scene.status();
    try {
        std::unique_ptr<Staged> staged = stageAll(scene->name, scene->file, scene->index);
        goLive(*staged);
    } catch (const LoadError& e) {
        return lastFailure_ = e.status();
    }
    return {};
}

void SceneManager::fail(Status failure, AsyncOperation* op) {
    engine().log.line("scene load failed: " + failure.message());
    lastFailure_ = std::move(failure);
    if (op) {
        op->failed = true;
        op->isDone = true;
    }
    // Must come last: `op` may point to the operation that loading_ keeps alive, and the reset
    // could free it while its flags are still being set.
    loading_.reset();
}

void SceneManager::request(std::string_view what, bool async, std::shared_ptr<AsyncOperation> op) {
    Result<Located> scene = locate(what);
    if (!scene) return fail(scene.status(), op.get());
    auto l = std::make_unique<Loading>();
    l->name = scene->name;
    l->file = scene->file;
    l->index = scene->index;
    // A newer request replaces one still in progress, which then ends unfinished.
    if (loading_ && loading_->op) {
        loading_->op->failed = true;
        loading_->op->isDone = true;
    }
    l->async = async;
    l->op = std::move(op);
    loading_ = std::move(l);
}

// The index travels as text, and locate reads it back as a number; -1 is refused there like any
// index out of range.
void SceneManager::LoadScene(int buildIndex) { request(std::to_string(buildIndex), false, nullptr); }
void SceneManager::LoadScene(std::string_view name) { request(name, false, nullptr); }

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return LoadSceneAsync(std::to_string(buildIndex));
}

// The operation is returned even when the scene is unknown; it then already has `failed` and
// `isDone` set.
std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    request(name, true, op);
    return op;
}

Scene* SceneManager::activeScene() const { return engine().world.activeScene(); }

void SceneManager::endFrame() {
    if (!loading_) return;
    Loading& l = *loading_;
    try {
        if (!l.async) {
            std::unique_ptr<Staged> staged = stageAll(l.name, l.file, l.index);
            // Cleared before the switch, so that a load requested while the new scene goes live is
            // kept rather than wiped. This destroys `l`, which is why `staged` is a local.
            loading_.reset();
            goLive(*staged);
            return;
        }
        // The scene is read, built and checked at the first step; the progress then
        // advances one step per frame until the switch.
        if (l.step == 0) l.staged = stageAll(l.name, l.file, l.index);
    } catch (const LoadError& e) {
        return fail(e.status(), l.op.get());
    }
    ++l.step;
    // Four calls bring an async load home: progress reads 0.25, 0.5 and 0.75, then 1 in the call
    // that makes the switch.
    l.op->progress = static_cast<float>(l.step) / kAsyncSteps;
    if (l.step >= kAsyncSteps) {
        // The operation and the staged scene are taken out first because the reset destroys `l`.
        // `isDone` is set after goLive, so whoever sees it finds the new scene active.
        std::shared_ptr<AsyncOperation> op = l.op;
        std::unique_ptr<Staged> staged = std::move(l.staged);
        loading_.reset();
        goLive(*staged);
        op->isDone = true;
    }
}

Scene* activeScene() { return engine().world.activeScene(); }

}  // namespace hound
