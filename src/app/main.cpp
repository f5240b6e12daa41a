// Hound: the game. `hound --headless` runs it without a window for tests,
// replays and benchmarks (see docs/headless.md).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Autoplay.h"
#include "app/ExitStatus.h"
#include "app/Game.h"
#include "app/Scenario.h"
#include "app/Windowed.h"

namespace {

// A headless frame lasts from a tenth of a millisecond, below which the clocks no
// longer tell one frame from the next, to a minute.
constexpr double kShortestFrame = 1e-4;
constexpr double kLongestFrame = 60;
// A screenshot is taken within a day of real time.
constexpr double kLongestScreenshotWait = 86400;

// A check of seconds given on the command line: a finite number from `min` to `max`,
// named in the message with what was given.
CLI::Validator secondsWithin(double min, double max) {
    auto shown = [](double x) {
        std::ostringstream out;
        out << x;
        return out.str();
    };
    std::string expected = "expected seconds from " + shown(min) + " to " + shown(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double seconds = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
            bool ok = ec == std::errc{} && end == text.data() + text.size() && std::isfinite(seconds) &&
                      seconds >= min && seconds <= max;
            return ok ? std::string() : expected + ", got \"" + text + "\"";
        },
        "SECONDS");
}

// A scene given as a file plays in the project it belongs to: the nearest folder
// above it that holds a project.json (a test fixture's, say), else the game's.
std::filesystem::path projectOf(const std::string& scene) {
    std::filesystem::path file(scene);
    if (file.extension() != ".json") return HOUND_ASSETS_DIR;
    for (std::filesystem::path dir = std::filesystem::absolute(file).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / "project.json", ec)) return dir;
        if (dir == dir.root_path()) break;
    }
    return HOUND_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hound;
    CLI::App cli{"Hound"};
    bool headless = false, autoplay = false;
    RunOptions options;
    std::string scenarioFile, dumpFile, dataDir;
    cli.add_flag("--headless", headless, "run without a window or sound, driven by a scenario");
    cli.add_option("--scene", options.scene, "start scene: build index, name or scene file");
    cli.add_option("--scenario", scenarioFile, "scenario script (headless)");
    cli.add_option("--dump", dumpFile,
                   "where `dump` writes the state (default: stdout); in the window, the state when the game ends");
    cli.add_option("--data-dir", dataDir, "directory of the saved progress");
    cli.add_option("--seed", options.seed, "seed of the random source");
    cli.add_flag("--autoplay", autoplay, "a bot plays the level in play through the player's inputs (headless)");
    cli.add_option("--frame-time", options.frameTime, "real seconds per frame (headless)")
        ->check(secondsWithin(kShortestFrame, kLongestFrame));
    WindowedOptions windowed;
    std::string screenshot;
    cli.add_option("--screenshot", screenshot, "write a PNG of the window at --after seconds, then quit");
    cli.add_option("--after", windowed.screenshotAfter, "seconds of real time before the screenshot")
        ->check(secondsWithin(0, kLongestScreenshotWait));
    std::string recordFile;
    cli.add_option("--record", recordFile, "write the windowed session as a scenario that --headless replays");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a clean end; anything else is a usage error.
        return cli.exit(e) == 0 ? code(ExitStatus::Ok) : code(ExitStatus::UsageError);
    }
    if (!dataDir.empty()) options.dataDir = dataDir;

    if (!headless) {
        if (!screenshot.empty()) windowed.screenshot = screenshot;
        if (!recordFile.empty()) windowed.record = recordFile;
        if (!dumpFile.empty()) windowed.dump = dumpFile;
        options.assetsRoot = projectOf(options.scene);
        return runWindowed(options, windowed);
    }
    if (!recordFile.empty()) {
        std::cerr << "--record records a session in the window; --headless --scenario replays one\n";
        return code(ExitStatus::UsageError);
    }
    options.headless = true;

    Scenario scenario;
    if (!scenarioFile.empty()) {
        std::error_code ec;
        std::ifstream in(scenarioFile);
        if (!in || !std::filesystem::is_regular_file(scenarioFile, ec)) {
            const char* found = std::filesystem::is_directory(scenarioFile, ec) ? "a directory"
                                : std::filesystem::exists(scenarioFile, ec)     ? "a file it may not read"
                                                                                : "nothing there";
            std::cerr << "cannot read the scenario " << scenarioFile << ": expected a file, got " << found << "\n";
            return code(ExitStatus::UsageError);
        }
        std::stringstream text;
        text << in.rdbuf();
        Result<Scenario> parsed = Scenario::parse(text.str());
        if (!parsed) {
            std::cerr << parsed.message() << "\n";
            return code(ExitStatus::UsageError);
        }
        scenario = std::move(*parsed);
        for (const std::string& warning : scenario.warnings) std::cerr << "warning: " << warning << "\n";
    } else {
        scenario.commands.push_back({0, "wait", "1"});
    }
    // A recording names the scene it started on, which also says whose project it plays in.
    if (scenario.startScene) options.scene = *scenario.startScene;
    options.assetsRoot = projectOf(options.scene);

    Game game(options);
    if (Status prepared = game.prepare(); !prepared) {
        std::cerr << prepared.message() << "\n";
        return code(game.prepareFailure());
    }
    Autoplay bot(game.engine(), autoplay);
    std::optional<std::filesystem::path> dump;
    if (!dumpFile.empty()) dump = dumpFile;
    int status = runScenario(game, scenario, dump);
    // The last save comes at the end of every run, whatever ended it: progress that
    // could not be written is never a success.
    if (std::string error = game.closeStore(); !error.empty()) {
        std::cerr << error << "\n";
        if (status == code(ExitStatus::Ok)) status = code(ExitStatus::NotSaved);
    }
    return status;
}
