#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Status.h"

namespace hound {

class Game;

// One line of a scenario script: its number and its words.
struct ScenarioCommand {
    int line = 0;
    std::string verb;
    std::string rest;  // everything after the verb, trimmed
};

// A scenario: one command a line, '#' comments. Parsed whole before the run,
// so a misspelt verb stops it before anything happens.
struct Scenario {
    std::vector<ScenarioCommand> commands;
    // Invalid, with "scenario:LINE: message", on a bad line.
    static Result<Scenario> parse(const std::string& text);
};

// Runs a scenario headless against `game`. Returns the process exit code: 0 when
// the scenario ends or the game quits, 1 on a scene load error, 2 on a scenario
// error (message on stderr). `dumpFile` is the --dump file (empty: stdout).
int runScenario(Game& game, const Scenario& scenario, const std::optional<std::filesystem::path>& dumpFile);

}  // namespace hound
