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
// quits. Returns the process exit code (ExitStatus). A fault the player must know
// of (damaged data, progress that cannot be read or saved) is shown in a dialog
// over the window before the game ends, as well as on stderr.
int runWindowed(RunOptions options, const WindowedOptions& windowed);

}  // namespace hound
