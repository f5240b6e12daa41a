#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/ExitStatus.h"
#include "engine/core/Engine.h"

namespace hound {

struct RunOptions {
    std::string scene = "0";                      // build index, name or scene file
    std::optional<std::filesystem::path> dataDir;  // where the saved progress lives
    std::uint64_t seed = 0;
    double frameTime = 1.0 / 60;                  // headless: real seconds per frame
    bool headless = true;
    std::filesystem::path assetsRoot = HOUND_ASSETS_DIR;
};

// One run of the game: the engine with every system installed, the saved
// progress open and the project's build list read. Headless runs without a
// data directory keep their progress in a fresh temporary one, removed at the end,
// so that a test never touches a player's progress.
class Game {
public:
    explicit Game(RunOptions options);
    ~Game();

    // Opens the stores and reads the project, and gives the game's saved keys their
    // ranges. On failure `prepareFailure` says what kind.
    Status prepare();
    ExitStatus prepareFailure() const { return prepareFailure_; }
    // Loads the start scene.
    Status startScene();
    // Another start scene (a build index, name or scene file of this project), before it loads.
    void setStartScene(std::string scene) { options_.scene = std::move(scene); }
    // Saves the progress and closes the store, at the end of a run. Empty when all is
    // saved, else what was lost (the run then ends with ExitStatus::NotSaved).
    [[nodiscard]] std::string closeStore();

    Engine& engine() { return *engine_; }
    const RunOptions& options() const { return options_; }

private:
    RunOptions options_;
    std::unique_ptr<Engine> engine_;
    std::optional<std::filesystem::path> tempDir_;
    ExitStatus prepareFailure_ = ExitStatus::Ok;
};

// Registers the engine's and the game's classes once per process and remembers the
// launch values of the class-wide fields.
void registerAllClasses();

}  // namespace hound
