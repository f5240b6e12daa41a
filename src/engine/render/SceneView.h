#pragma once
#include "engine/core/math.h"

namespace hound {

class Camera;

// The camera the picture is taken from this frame.
struct CameraView {
    const Camera* camera = nullptr;  // null: no camera is on, the default view is used
    Vec3 position{0, 1, -10};
    Quat rotation = kIdentity;
    float fieldOfView = 60;  // degrees, vertical
    float nearPlane = 0.3f;  // metres
    float farPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // metres, half the view's height
    bool clearToColor = false;   // a plain background instead of the sky
    Vec4 background{0, 0, 0, 1};  // linear
    unsigned cullingMask = ~0u;   // layers drawn
};

// The sun: the scene's directional light.
struct SunView {
    Vec3 direction = glm::normalize(Vec3(-0.3f, -0.75f, 0.6f));  // the way its light travels
    Vec3 color{1.0f, 0.96f, 0.88f};  // linear, times intensity
    bool shadows = true;
    unsigned cullingMask = ~0u;  // layers lit
};

// The enabled camera with the highest depth (of equals, the one that came on
// last, as it draws over the others). False when none is on.
bool activeCamera(CameraView& out);
// World to clip space for `camera` on a target of `aspect` (width over height).
Mat4 viewProjectionOf(const CameraView& camera, float aspect);
// The first enabled directional light. False when there is none: the default sun shines.
bool activeSun(SunView& out);

}  // namespace hound
