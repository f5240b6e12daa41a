#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Model.h"
#include "engine/core/Engine.h"
#include "engine/scene/LoadError.h"

namespace hound {

namespace {

// The key at or before `t` and the fraction of the way to the next one.
struct KeySpan {
    std::size_t index;
    float fraction;
};

KeySpan locate(const std::vector<float>& times, float t) {
    if (t <= times.front()) return {0, 0.0f};
    if (t >= times.back()) return {times.size() - 1, 0.0f};
    auto next = std::upper_bound(times.begin(), times.end(), t);
    std::size_t i = static_cast<std::size_t>(next - times.begin()) - 1;
    float span = times[i + 1] - times[i];
    return {i, span > 0.0f ? (t - times[i]) / span : 0.0f};
}

Quat asQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

// Neighbouring keys are close together, so this works in float and falls back to a
// normalised blend where the two are nearly equal.
Quat slerpKeys(Quat a, Quat b, float t) {
    float d = glm::dot(a, b);
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    if (d > 0.9995f) return glm::normalize(a * (1.0f - t) + b * t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

}  // namespace

Vec3 ClipChannel::sampleVec3(float seconds) const {
    KeySpan k = locate(times, seconds);
    const Vec4& a = values[k.index];
    if (interpolation == ClipInterpolation::Step || k.fraction == 0.0f) return Vec3(a);
    const Vec4& b = values[k.index + 1];
    return Vec3(a) + (Vec3(b) - Vec3(a)) * k.fraction;
}

Quat ClipChannel::sampleQuat(float seconds) const {
    KeySpan k = locate(times, seconds);
    Quat a = asQuat(values[k.index]);
    if (interpolation == ClipInterpolation::Step || k.fraction == 0.0f) return a;
    return slerpKeys(a, asQuat(values[k.index + 1]), k.fraction);
}

const AssetKind AnimationClip::kAssetKind{
    "clip", [](const std::filesystem::path&, std::string_view path) -> std::unique_ptr<AssetBase> {
        std::size_t hash = path.find('#');
        if (hash == std::string_view::npos || hash + 1 == path.size())
            throw LoadError("clip \"" + std::string(path) + "\": a clip is named \"model.glb#clip\"");
        std::string_view file = path.substr(0, hash), name = path.substr(hash + 1);
        const Model& model = engine().assets.load<Model>(file);
        const AnimationClip* clip = model.findClip(name);
        if (!clip)
            throw LoadError(std::string(file) + ": no clip \"" + std::string(name) + "\" (clips: " + model.clipNames() + ")");
        return std::make_unique<AnimationClip>(*clip);
    }};

}  // namespace hound
