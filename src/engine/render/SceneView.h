#pragma once
#include "engine/core/math.h"

namespace hound {

// The camera the picture is taken from this frame.
struct CameraView {
    Vec3 position{0, 1, -10};
    Quat rotation = kIdentity;
    float fieldOfView = 60;  // degrees, vertical
    float nearPlane = 0.3f;  // metres
    float farPlane = 1000;
    bool clearToColor = false;  // a plain background instead of the sky
    Vec4 background{0, 0, 0, 1};  // linear
};

// The sun: the one directional light of the scene.
struct SunView {
    Vec3 direction = glm::normalize(Vec3(-0.3f, -0.75f, 0.6f));  // the way its light travels
    Vec3 color{1.0f, 0.96f, 0.88f};  // linear, times intensity
    bool shadows = true;
};

// The enabled camera with the highest depth; false when there is none.
bool activeCamera(CameraView& out);
// The first enabled directional light; false when there is none (the default sun shines).
bool activeSun(SunView& out);

}  // namespace hound
