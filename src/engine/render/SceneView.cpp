#include "engine/render/SceneView.h"

#include "engine/core/GameObject.h"

namespace hound {

bool activeCamera(CameraView& out) {
    GameObject* g = GameObject::FindWithTag("MainCamera");
    if (!g) return false;
    out.position = g->transform().position();
    out.rotation = g->transform().rotation();
    return true;
}

bool activeSun(SunView&) { return false; }

}  // namespace hound
