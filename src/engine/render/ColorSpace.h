#pragma once
#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/math.h"

namespace hound {

// sRGB values (as colour pickers show them) to linear light, and back.
inline float srgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
inline float linearToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; }
inline Vec4 linearOf(const Color& c) { return {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b), c.a}; }

}  // namespace hound
