#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/Asset.h"

namespace hound {

enum class ClipProperty : std::uint8_t { Translation, Rotation, Scale };
enum class ClipInterpolation : std::uint8_t { Linear, Step };

// One animated property of one node. Keys are in engine space (the loader has
// already turned glTF's right-handed data into ours).
struct ClipChannel {
    // The node's path below the animated object, names joined by "/"
    // ("Armature/pelvis/spine"); "." is the animated object itself.
    std::string path;
    ClipProperty property = ClipProperty::Translation;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<float> times;  // seconds from the clip's start, ascending; at least one key
    std::vector<Vec4> values;  // one per key: (x, y, z, -) or a rotation as (x, y, z, w)

    // The value at `seconds`: the first key's before it, the last key's after it.
    // Rotations are interpolated along the great circle, the short way round.
    Vec3 sampleVec3(float seconds) const;
    Quat sampleQuat(float seconds) const;
};

// A clip of a model: what a state of an animator or the legacy player plays.
// Scene data names one as "models/Wolf.glb#walk". Copies share their keys.
class AnimationClip final : public AssetBase {
public:
    static const AssetKind kAssetKind;

    struct Data {
        std::string name;
        float length = 0;  // seconds: the latest key of any channel
        std::vector<ClipChannel> channels;
    };

    AnimationClip() = default;
    explicit AnimationClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

    const std::string& name() const { return data_->name; }
    float length() const { return data_->length; }
    std::span<const ClipChannel> channels() const { return data_->channels; }
    // Whether both name the same clip of the same model (whichever copy each is).
    bool sameClip(const AnimationClip& other) const { return data_ == other.data_; }

private:
    std::shared_ptr<const Data> data_;
};

}  // namespace hound
