// Hound: the game. `hound --headless` runs it without a window for tests,
// replays and benchmarks (see docs/headless.md).
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/Scenario.h"
#include "app/Windowed.h"

int main(int argc, char** argv) {
    using namespace hound;
    CLI::App cli{"Hound"};
    bool headless = false, autoplay = false;
    RunOptions options;
    std::string scenarioFile, dumpFile, dataDir;
    cli.add_flag("--headless", headless, "run without a window or sound, driven by a scenario");
    cli.add_option("--scene", options.scene, "start scene: build index, name or scene file");
    cli.add_option("--scenario", scenarioFile, "scenario script (headless)");
    cli.add_option("--dump", dumpFile, "where `dump` writes the state (default: stdout)");
    cli.add_option("--data-dir", dataDir, "directory of the saved progress");
    cli.add_option("--seed", options.seed, "seed of the random source");
    cli.add_flag("--autoplay", autoplay, "a bot plays the level in play through the player's inputs (headless)");
    cli.add_option("--frame-time", options.frameTime, "real seconds per frame (headless)")->check(CLI::PositiveNumber);
    WindowedOptions windowed;
    std::string screenshot;
    cli.add_option("--screenshot", screenshot, "write a PNG of the window at --after seconds, then quit");
    cli.add_option("--after", windowed.screenshotAfter, "seconds of real time before the screenshot")
        ->check(CLI::NonNegativeNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!dataDir.empty()) options.dataDir = dataDir;
    // A scene given as a file plays in the project it belongs to: the nearest folder
    // above it that holds a project.json (a test fixture's, say), else the game's.
    if (std::filesystem::path scene(options.scene); scene.extension() == ".json") {
        for (std::filesystem::path dir = std::filesystem::absolute(scene).parent_path(); !dir.empty();
             dir = dir.parent_path()) {
            if (std::filesystem::is_regular_file(dir / "project.json")) {
                options.assetsRoot = dir;
                break;
            }
            if (dir == dir.root_path()) break;
        }
    }

    if (!headless) {
        if (!screenshot.empty()) windowed.screenshot = screenshot;
        return runWindowed(options, windowed);
    }
    options.headless = true;

    Scenario scenario;
    if (!scenarioFile.empty()) {
        std::ifstream in(scenarioFile);
        if (!in) {
            std::cerr << "cannot read the scenario " << scenarioFile << "\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = Scenario::parse(text.str(), error);
        if (!parsed) {
            std::cerr << error << "\n";
            return 2;
        }
        scenario = std::move(*parsed);
    } else {
        scenario.commands.push_back({0, "wait", "1"});
    }

    Game game(options);
    if (std::string error = game.prepare(); !error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    Autoplay bot(game.engine(), autoplay);
    std::optional<std::filesystem::path> dump;
    if (!dumpFile.empty()) dump = dumpFile;
    return runScenario(game, scenario, dump);
}
