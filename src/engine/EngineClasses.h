#pragma once

namespace hound {

// Registers the engine's own component classes (Transform and every component of
// the engine's folders). Called once per process, before the game's classes.
void registerEngineClasses();

}  // namespace hound
