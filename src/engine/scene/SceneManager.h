#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Status.h"
#include "engine/scene/Asset.h"
#include "engine/scene/BuildContext.h"

namespace hound {

class Scene;
class GameObject;

// A scene load in the background. `progress` goes 0 → 1 by fixed steps, one per
// frame (read, build, check, switch), so it is the same in every run.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

// The scenes of the game: the build list of assets/project.json, loading by
// index, name or file, and the switch at the end of the frame. A scene is built
// and checked completely before it goes live; a faulty one leaves the present
// scene as it was and reports file, object, component and field.
class SceneManager final : public EngineSystem {
public:
    struct BuildEntry {
        std::string name;
        std::string path;  // under assets/
    };

    SceneManager();
    ~SceneManager() override;

    // Reads assets/project.json: the build list and the layer names.
    Status loadProject(const std::filesystem::path& assetsRoot);
    const std::vector<BuildEntry>& buildList() const { return buildList_; }

    // Builds and switches to a scene at once (start-up, tests). `what` is a build
    // index, a build-list name or a file path.
    Status loadNow(std::string_view what);

    // The game's requests: the switch happens at the end of this frame (LoadScene) or
    // after a few frames of background work (LoadSceneAsync).
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    std::shared_ptr<const AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<const AsyncOperation> LoadSceneAsync(std::string_view name);

    Scene* activeScene() const;
    // Everything loaded from the assets folder for the run.
    AssetRegistry& assets() { return assets_; }
    // The last load that failed, for the runner (Ok when none has).
    const Status& lastFailure() const { return lastFailure_; }

    unsigned stages() const override { return stage::kEndFrame; }

    void endFrame() override;

    // A scene as a build index, a build-list name or a file names it.
    struct Located {
        std::string name;
        std::filesystem::path file;
        int index = -1;  // in the build list; -1 for a file outside it
    };
    Result<Located> locate(std::string_view what) const;

private:
    struct Loading;
    struct Staged;

    std::unique_ptr<Staged> stageAll(const std::string& name, const std::filesystem::path& file, int index);
    void goLive(Staged& staged);
    void request(std::string_view what, bool async, std::shared_ptr<AsyncOperation> op);
    void fail(Status failure, AsyncOperation* op);

    std::filesystem::path assetsRoot_;
    AssetRegistry assets_;
    std::vector<BuildEntry> buildList_;
    std::unique_ptr<Loading> loading_;
    Status lastFailure_;
};

// The scene in play.
Scene* activeScene();

}  // namespace hound
