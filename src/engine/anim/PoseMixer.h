#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace hound {

// The transforms that a player's clips move, and the pose mixed for them each
// frame: the clips playing add their samples with a weight, and what weight is
// left over goes to each bone's rest pose (its local pose when the clips were
// bound). Only the properties some clip animates are ever written, so the game may
// move the others. Sized when the clips are bound; a frame allocates nothing.
class PoseMixer {
public:
    // Binds `clip` to the transforms below `root` named by its channels ("." is
    // `root` itself); channels whose node is absent are left out. Returns the
    // binding's index for add(). Binding one clip twice gives the same index.
    int bind(const AnimationClip& clip, Transform& root);
    // How many of the binding's channels found their node.
    std::size_t boundChannels(int binding) const { return bindings_[static_cast<std::size_t>(binding)].targets.size(); }
    std::size_t boneCount() const { return bones_.size(); }

    // A frame's mix: begin(), add() for each clip playing, then apply().
    void begin();
    // `seconds` is the time within the clip, 0..length; weight 0..1.
    void add(int binding, float seconds, float weight);
    // The pose last applied, held still: what a cut-short cross-fade fades from.
    void freeze();
    void addFrozen(float weight);
    // Writes the mixed pose to the transforms (skipping any destroyed since).
    void apply();

private:
    enum : std::uint8_t { kT = 1, kR = 2, kS = 4 };
    struct Bone {
        Ref<Transform> transform;
        Vec3 restPosition;
        Quat restRotation;
        Vec3 restScale;
        std::uint8_t animated = 0;  // which properties some bound clip moves
    };
    struct Target {
        std::uint32_t channel;
        std::uint32_t bone;
    };
    struct Binding {
        const AnimationClip* clip;  // the player's own copy, kept as long as the player
        std::vector<Target> targets;
    };
    struct Sum {
        Vec3 position{0};
        Vec4 rotation{0};
        Vec3 scale{0};
        float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
    };
    struct Held {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };

    static void addRotation(Sum& sum, Quat q, float weight);

    std::vector<Bone> bones_;
    std::vector<Binding> bindings_;
    std::vector<Sum> sums_;
    std::vector<Held> last_, frozen_;
};

// Calls f(lo, hi, loIncluded) for each stretch of clip time, lo <= hi within
// 0..length, that playback covers when its unwrapped time moves forward from
// `from` to `to` (seconds): one stretch, or one per pass for a looping clip, at most
// kMaxPassesPerFrame of them. `fromIncluded` says whether `from` itself counts (it
// does on the first frame a clip plays, so an event at its start fires).
inline constexpr int kMaxPassesPerFrame = 16;
template <class F>
void forEachPass(double from, double to, float length, bool loop, bool fromIncluded, F&& f) {
    if (to < from) return;
    double len = length;
    if (!loop || len <= 0) {
        double lo = std::min(from, len), hi = std::min(to, len);
        if (hi > lo || (fromIncluded && hi == lo)) f(static_cast<float>(lo), static_cast<float>(hi), fromIncluded);
        return;
    }
    auto pass = static_cast<long long>(std::floor(from / len));
    for (int n = 0; n < kMaxPassesPerFrame; ++n, ++pass) {
        double start = static_cast<double>(pass) * len;
        double lo = std::max(from - start, 0.0), hi = std::min(to - start, len);
        bool included = n == 0 ? fromIncluded : true;
        if (hi > lo || (included && hi == lo)) f(static_cast<float>(lo), static_cast<float>(hi), included);
        if (to - start < len) break;
        if (to - start == len) {
            // Exactly at the wrap: the end of this pass is the start of the next.
            f(0.0f, 0.0f, true);
            break;
        }
    }
}

// Whether an event at clip time t lies in the stretch (lo, hi], or [lo, hi].
inline bool inPass(float t, float lo, float hi, bool loIncluded) { return (t > lo || (loIncluded && t == lo)) && t <= hi; }

}  // namespace hound
