/*
 * Finds clips inside loaded models and samples their channels. A name such as "model.glb#clip"
 * makes the asset loader load the model and copy the named clip out of it. Sampling takes two
 * steps: a time becomes a key index and a fraction, then a vector or a rotation is blended from
 * that key and its successor. The first step can be done once for channels that share their key
 * times.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Model.h"
#include "engine/core/Engine.h"
#include "engine/scene/LoadError.h"

namespace hound {

namespace {

Quat asQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

// sin(x) for the small angles between neighbouring keys, where a short series is
// exact to float precision (error below 1e-8 under 0.5 rad); the library's above.
float sine(float x) {
    // Larger angles leave the range in which the series holds its precision.
    if (x > 0.5f) return std::sin(x);
    float x2 = x * x;
    return x * (1.0f - x2 / 6.0f * (1.0f - x2 / 20.0f * (1.0f - x2 / 42.0f)));
}

}  // namespace

KeySpan ClipChannel::locate(float seconds) const {
    const std::vector<float>& t = *times;
    // Written as a negated test so that a NaN time also lands on the first key.
    if (!(seconds > t.front())) return {0, 0.0f};
    if (seconds >= t.back()) return {static_cast<std::uint32_t>(t.size() - 1), 0.0f};
    // The two returns above leave a time strictly inside the keys, so the key found has one before
    // it. With keys at 0, 0.5 and 1, the time 0.75 finds key 2, hence index 1 and fraction 0.5.
    auto next = std::upper_bound(t.begin(), t.end(), seconds);
    auto i = static_cast<std::uint32_t>(next - t.begin()) - 1;
    float span = t[i + 1] - t[i];
    return {i, span > 0.0f ? (seconds - t[i]) / span : 0.0f};
}

Vec3 ClipChannel::sampleVec3(KeySpan at) const {
    const Vec4& a = values[at.index];
    // The last key comes with fraction 0, so returning here keeps the read of index + 1 inside the
    // array.
    if (interpolation == ClipInterpolation::Step || at.fraction == 0.0f) return Vec3(a);
    const Vec4& b = values[at.index + 1];
    return Vec3(a) + (Vec3(b) - Vec3(a)) * at.fraction;
}

Quat ClipChannel::sampleQuat(KeySpan at) const {
    Quat a = asQuat(values[at.index]);
    if (interpolation == ClipInterpolation::Step || at.fraction == 0.0f) return a;
    Quat b = asQuat(values[at.index + 1]);
    float theta = halfTurns[at.index], t = at.fraction;
    // Nearly equal rotations would divide by a sine close to zero; a straight blend, normalized,
    // gives the same result there.
    if (theta < 1e-4f) return glm::normalize(a * (1.0f - t) + b * t);
    float s = sine(theta);
    return glm::normalize(a * (sine((1.0f - t) * theta) / s) + b * (sine(t * theta) / s));
}

const AssetKind AnimationClip::kAssetKind{
    "clip", [](const std::filesystem::path&, std::string_view path) -> std::unique_ptr<AssetBase> {
        std::size_t hash = path.find('#');
        if (hash == std::string_view::npos || hash + 1 == path.size())
            throw LoadError("clip \"" + std::string(path) + "\": a clip is named \"model.glb#clip\"");
        std::string_view file = path.substr(0, hash), name = path.substr(hash + 1);
        const Model& model = assets().load<Model>(file);
        const AnimationClip* clip = model.findClip(name);
        if (!clip)
            throw LoadError(std::string(file) + ": no clip \"" + std::string(name) + "\" (clips: " + model.clipNames() + ")");
        // The copy shares the model's key data through its shared pointer, so no keys are
        // duplicated.
        return std::make_unique<AnimationClip>(*clip);
    }};

}  // namespace hound
