/*
 * Registers each camera with the RenderWorld while it is enabled, and describes its settings to
 * field visitors. The world picks the main camera from those registered; without a world, enabling
 * and disabling do nothing.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Field.h"

namespace hound {

std::span<const std::string_view> enumNames(CameraClearFlags) {
    // The order follows the values of CameraClearFlags, so that names[1] is SolidColor; a new
    // enumerator needs its name at the same position.
    static constexpr std::string_view names[] = {"Skybox", "SolidColor", "Depth", "Nothing"};
    return names;
}

Camera* Camera::main() {
    RenderWorld* world = engine().findSystem<RenderWorld>();
    return world ? world->mainCamera() : nullptr;
}

float Camera::aspect() const {
    const Platform* p = engine().findSystem<Platform>();
    // A height of 0 would divide by zero. The fallback equals the ratio of the default 1280 × 720
    // screen.
    if (!p || p->screenHeight <= 0) return 16.f / 9.f;
    return static_cast<float>(p->screenWidth) / static_cast<float>(p->screenHeight);
}

void Camera::OnEnable() {
    if (RenderWorld* world = engine().findSystem<RenderWorld>()) world->add(*this);
}

void Camera::OnDisable() {
    if (RenderWorld* world = engine().findSystem<RenderWorld>()) world->remove(*this);
}

void Camera::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("depth", depth);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("cullingMask", cullingMask);
}

std::optional<FieldError> Camera::checkFields() const {
    // The projection uses 1 / tan(half the angle), which has no finite value at 0 and falls to
    // nothing at 180.
    if (fieldOfView <= 0 || fieldOfView >= 180) return FieldError{"fieldOfView", "must be between 0 and 180 degrees"};
    if (nearClipPlane <= 0) return FieldError{"nearClipPlane", "must be above 0"};
    if (farClipPlane <= nearClipPlane) return FieldError{"farClipPlane", "must be beyond nearClipPlane"};
    return std::nullopt;
}

}  // namespace hound
