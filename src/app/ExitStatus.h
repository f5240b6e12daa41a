#pragma once

namespace hound {

// The exit statuses of the hound process, as README.md and docs/headless.md list them.
enum class ExitStatus : int {
    Ok = 0,           // the scenario ended, the game quit or the player closed the window
    LoadError = 1,    // a scene, template or asset is damaged or missing; a screenshot cannot be written
    UsageError = 2,   // a bad launch value or scenario line
    NoWindow = 3,     // no window with OpenGL 3.3 core can be had
    NotSaved = 4,     // the saved progress cannot be written: at start (no room, say) or at the last save
    NewerSave = 5,    // the saved progress was written by a newer version of the game; it is left alone
};

constexpr int code(ExitStatus s) { return static_cast<int>(s); }

}  // namespace hound
