#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Status.h"
#include "engine/input/Input.h"

namespace hound {

class Game;

// One line of a scenario script: its number and its words.
struct ScenarioCommand {
    int line = 0;
    std::string verb;
    std::string rest;  // everything after the verb, trimmed
};

// The first line of a recorded session, followed by a space and its version.
inline constexpr std::string_view kRecordingMark = "# hound-recording";
// The version of recordings that this game writes and replays.
inline constexpr int kRecordingVersion = 1;

// A scenario: one command a line, '#' comments. Parsed whole before the run,
// so a misspelt verb stops it before anything happens. A recorded session is a
// scenario that begins with its version line; one that was cut short (the game
// crashed or was killed) still replays as far as it goes.
struct Scenario {
    std::vector<ScenarioCommand> commands;
    // The prelude's `scene`: the start scene, over --scene.
    std::optional<std::string> startScene;
    // What the run should tell before it starts: how a recording was cut short.
    std::vector<std::string> warnings;

    // Invalid, with "scenario:LINE: message" (or why a recording is refused), on a bad line.
    static Result<Scenario> parse(const std::string& text);
};

// Runs a scenario headless against `game`. Returns the process exit code: 0 when
// the scenario ends or the game quits, 1 on a scene load error, 2 on a scenario
// error (message on stderr). `dumpFile` is the --dump file (empty: stdout).
int runScenario(Game& game, const Scenario& scenario, const std::optional<std::filesystem::path>& dumpFile);

// The words that scenario lines use for input, shared by the runner and the recorder.
std::string_view touchPhaseWord(TouchPhase phase);  // "down", "move", "up", "cancel"
std::optional<TouchPhase> touchPhaseFromWord(std::string_view word);
std::string_view mouseButtonWord(MouseButton button);  // "left", "right", "middle"
std::optional<MouseButton> mouseButtonFromWord(std::string_view word);

}  // namespace hound
