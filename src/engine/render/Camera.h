#pragma once
#include <span>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace hound {

// What a camera paints before the scene.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
std::span<const std::string_view> enumNames(CameraClearFlags);

// A view of the scene from its object's pose, looking along +Z. Enabled cameras on
// active objects draw in ascending `depth`, so the highest is on top.
class Camera final : public Behaviour {
public:
    float fieldOfView = 60;     // degrees, vertical
    float nearClipPlane = 0.3f; // metres
    float farClipPlane = 1000;  // metres
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    bool orthographic = false;
    float orthographicSize = 5;  // metres, half the view's height
    int cullingMask = -1;        // layers drawn, one bit per layer

    // The main camera: the enabled camera on an active object tagged "MainCamera";
    // of several, the one of the highest depth, then the one created first. Null
    // when there is none.
    static Camera* main();

    // Width over height of the screen it draws on.
    float aspect() const;

    void OnEnable() override;
    void OnDisable() override;
    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
};

}  // namespace hound
