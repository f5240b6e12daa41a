#pragma once
#include <filesystem>
#include <optional>

#include "app/Game.h"

namespace hound {

struct WindowedOptions {
    // Write a PNG of the frame at `screenshotAfter` seconds of real time, then quit.
    std::optional<std::filesystem::path> screenshot;
    double screenshotAfter = 0;
};

// Plays the game in a window with sound until the player closes it or the game
// quits. Returns the process exit code (ExitStatus). A fault the player must know
// of (damaged data, progress that cannot be read or saved) is shown in a dialog
// over the window before the game ends, as well as on stderr.
int runWindowed(RunOptions options, const WindowedOptions& windowed);

}  // namespace hound
