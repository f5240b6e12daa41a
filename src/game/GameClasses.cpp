#include "game/GameClasses.h"

#include "engine/core/Registration.h"

namespace hound {

void registerGameClasses() {}

}  // namespace hound
