#include "cameras/cameratofollow.h"

namespace hound {

void cameratofollow::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("player", player, required);
    v("offset", offset);
}

void cameratofollow::Start() { offset = transform().position() - player->transform().position(); }

// After the frame's updates, so the followed object has made this frame's move.
void cameratofollow::LateUpdate() { transform().setPosition(player->transform().position() + offset); }

}  // namespace hound
