/*
 * Turns the registered cameras and lights into the plain values the renderer works with.
 * activeCamera and activeSun write to `out` only on success, so a caller passing a fresh view
 * keeps its defaults on failure; viewProjectionOf then makes the matrix from such a view.
 */
#include "engine/render/SceneView.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipSpace.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"

namespace hound {

bool activeCamera(CameraView& out) {
    const RenderWorld* world = engine().findSystem<RenderWorld>();
    if (!world) return false;
    const Camera* best = nullptr;
    // With depths 0, 5 and 5 the third camera wins, because an equal depth replaces the earlier
    // choice.
    for (const Camera* c : world->cameras())
        if (c->isActiveAndEnabled() && (!best || c->depth >= best->depth)) best = c;
    if (!best) return false;
    const Transform& t = best->transform();
    out.camera = best;
    out.position = t.position();
    out.rotation = t.rotation();
    out.fieldOfView = best->fieldOfView;
    out.nearPlane = best->nearClipPlane;
    out.farPlane = best->farClipPlane;
    out.orthographic = best->orthographic;
    out.orthographicSize = best->orthographicSize;
    out.clearToColor = best->clearFlags == CameraClearFlags::SolidColor;
    out.background = linearOf(best->backgroundColor);
    out.cullingMask = static_cast<unsigned>(best->cullingMask);
    return true;
}

Mat4 viewProjectionOf(const CameraView& camera, float aspect) {
    // Orthographic half width is half height times aspect: 5 m at 1.6 gives 8 m.
    const Mat4 projection =
        camera.orthographic
            ? orthographicProjection(-camera.orthographicSize * aspect, camera.orthographicSize * aspect,
                                     -camera.orthographicSize, camera.orthographicSize, camera.nearPlane, camera.farPlane)
            : perspectiveProjection(camera.fieldOfView, aspect, camera.nearPlane, camera.farPlane);
    // The view applies first, then the projection.
    return projection * viewMatrix(camera.position, camera.rotation);
}

bool activeSun(SunView& out) {
    const RenderWorld* world = engine().findSystem<RenderWorld>();
    if (!world) return false;
    for (const Light* l : world->lights()) {
        if (!l->isActiveAndEnabled() || l->lightType != LightType::Directional) continue;
        // Light travels along its object's forward axis.
        out.direction = glm::normalize(l->transform().rotation() * kForward);
        // May exceed 1, as intensity multiplies after the change to linear light.
        out.color = Vec3(linearOf(l->color)) * l->intensity;
        out.shadows = l->shadows != LightShadows::None;
        out.cullingMask = static_cast<unsigned>(l->cullingMask);
        return true;
    }
    return false;
}

}  // namespace hound
