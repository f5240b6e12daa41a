#pragma once
#include <filesystem>
#include <optional>

#include "app/Game.h"

namespace hound {

struct WindowedOptions {
    // Write a PNG of the frame at `screenshotAfter` seconds of real time, then quit.
    std::optional<std::filesystem::path> screenshot;
    double screenshotAfter = 0;
    // Write the session as a replayable scenario here, as it goes (see Recorder).
    std::optional<std::filesystem::path> record;
    // Write the state, as the headless runner's `dump` does, here when the game ends.
    std::optional<std::filesystem::path> dump;
};

// Plays the game in a window with sound until the player closes it or the game
// quits. Returns the process exit code: 0 on a clean end, 1 when the start scene
// does not load or a file asked for cannot be written, 3 when there is no window
// to be had.
int runWindowed(RunOptions options, const WindowedOptions& windowed);

}  // namespace hound
