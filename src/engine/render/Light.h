#pragma once
#include <span>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace hound {

enum class LightType { Directional, Point, Spot };
std::span<const std::string_view> enumNames(LightType);

enum class LightShadows { None, Hard, Soft };
std::span<const std::string_view> enumNames(LightShadows);

// A light for the renderer, from its object's pose: a directional light shines
// along the object's +Z, a spot light from its position along +Z, a point light
// all round its position.
class Light final : public Behaviour {
public:
    LightType lightType = LightType::Directional;  // not "type": scene data names the class with that key
    Color color;
    float intensity = 1;
    float range = 10;      // metres, point and spot lights
    float spotAngle = 30;  // degrees, the cone's full angle
    LightShadows shadows = LightShadows::None;
    int cullingMask = -1;  // layers lit

    void OnEnable() override;
    void OnDisable() override;
    void fields(FieldVisitor& v) override;
};

}  // namespace hound
