#pragma once
#include "cameras/cameratofollow.h"

namespace hound {

// The same follower under the other name that the scenes give it.
class playercamera final : public cameratofollow {};

}  // namespace hound
