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

// Where a time falls among a channel's keys: the key at or before it, and the
// fraction of the way to the next one.
struct KeySpan {
    std::uint32_t index = 0;
    float fraction = 0;
};

// One animated property of one node. Keys are in engine space (the loader has
// already turned glTF's right-handed data into ours).
struct ClipChannel {
    // The node's path below the animated object, names joined by "/"
    // ("Armature/pelvis/spine"); "." is the animated object itself.
    std::string path;
    ClipProperty property = ClipProperty::Translation;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    // Seconds from the clip's start, ascending; at least one key. Channels keyed at
    // the same times share one array, so a pose locates the time once for them all.
    std::shared_ptr<const std::vector<float>> times;
    // One per key: (x, y, z, -), or a rotation as (x, y, z, w), each on the same side
    // as the key before it so that neighbours blend the short way round.
    std::vector<Vec4> values;
    // Rotations: per pair of neighbouring keys, half the angle between them in radians.
    std::vector<float> halfTurns;

    KeySpan locate(float seconds) const;
    // The value at `seconds`: the first key's before it, the last key's after it.
    // Rotations are interpolated along the great circle.
    Vec3 sampleVec3(float seconds) const { return sampleVec3(locate(seconds)); }
    Quat sampleQuat(float seconds) const { return sampleQuat(locate(seconds)); }
    Vec3 sampleVec3(KeySpan at) const;
    Quat sampleQuat(KeySpan at) const;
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
