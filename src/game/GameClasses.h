#pragma once

namespace hound {

// Registers every behaviour class of the game with its execution order. The order
// of the first frame is written down here and nowhere else.
void registerGameClasses();

}  // namespace hound
