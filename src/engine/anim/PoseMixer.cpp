/*
 * Mixes clip samples into one pose per bone. bind() resolves channel paths to bones once, and
 * after that begin() clears the sums, add() and addFrozen() accumulate weighted values, and
 * apply() settles them against the rest pose and writes the transforms. bones_, sums_, last_ and
 * frozen_ share one index, the bone number stored in each target.
 */
#include "engine/anim/PoseMixer.h"

namespace hound {

int PoseMixer::bind(const AnimationClip& clip, Transform& root) {
    for (std::size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].clip->sameClip(clip)) return static_cast<int>(i);
    Binding binding{&clip, {}};
    std::span<const ClipChannel> channels = clip.channels();
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const ClipChannel& ch = channels[c];
        Transform* t = ch.path == "." ? &root : root.Find(ch.path);
        if (!t) continue;
        // Channels that move the same transform share one bone. Its rest pose is taken only when
        // it is first seen, so a clip bound later does not replace it.
        std::size_t bone = 0;
        while (bone < bones_.size() && bones_[bone].transform.get() != t) ++bone;
        if (bone == bones_.size()) {
            bones_.push_back({Ref<Transform>(t), t->localPosition(), t->localRotation(), t->localScale(), 0});
            last_.push_back({t->localPosition(), t->localRotation(), t->localScale()});
        }
        // Bits gather over all clips: translation from one and scale from another give 1 | 4 = 5.
        bones_[bone].animated |= ch.property == ClipProperty::Translation ? kT
                                 : ch.property == ClipProperty::Rotation  ? kR
                                                                          : kS;
        binding.targets.push_back({static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(bone)});
    }
    bindings_.push_back(std::move(binding));
    sums_.resize(bones_.size());
    frozen_.resize(bones_.size());
    return static_cast<int>(bindings_.size() - 1);
}

void PoseMixer::begin() { std::fill(sums_.begin(), sums_.end(), Sum{}); }

// Sums quaternions as plain 4-vectors; settle() brings the result back to unit length.
void PoseMixer::addRotation(Sum& sum, Quat q, float weight) {
    Vec4 v(q.x, q.y, q.z, q.w);
    // q and -q are the same turn: blend the one on the side of what is summed so far.
    if (glm::dot(sum.rotation, v) < 0.0f) v = -v;
    sum.rotation += v * weight;
    sum.rotationWeight += weight;
}

void PoseMixer::add(int binding, float seconds, float weight) {
    if (weight <= 0.0f) return;
    const Binding& b = bindings_[static_cast<std::size_t>(binding)];
    std::span<const ClipChannel> channels = b.clip->channels();
    // Channels mostly share their key times: the time is located once for each run of them.
    const std::vector<float>* located = nullptr;
    KeySpan at;
    for (const Target& t : b.targets) {
        const ClipChannel& ch = channels[t.channel];
        if (ch.times.get() != located) {
            located = ch.times.get();
            at = ch.locate(seconds);
        }
        Sum& sum = sums_[t.bone];
        switch (ch.property) {
            case ClipProperty::Translation:
                sum.position += ch.sampleVec3(at) * weight;
                sum.positionWeight += weight;
                break;
            case ClipProperty::Rotation: addRotation(sum, ch.sampleQuat(at), weight); break;
            case ClipProperty::Scale:
                sum.scale += ch.sampleVec3(at) * weight;
                sum.scaleWeight += weight;
                break;
        }
    }
}

// A copy is needed because apply() goes on overwriting last_ while the fade runs.
void PoseMixer::freeze() { frozen_ = last_; }

// Adds all three properties of every bone; apply() ignores those that no clip animates.
void PoseMixer::addFrozen(float weight) {
    if (weight <= 0.0f) return;
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Sum& sum = sums_[i];
        const Held& h = frozen_[i];
        sum.position += h.position * weight;
        sum.positionWeight += weight;
        addRotation(sum, h.rotation, weight);
        sum.scale += h.scale * weight;
        sum.scaleWeight += weight;
    }
}

namespace {

// The summed value where the weights reach 1 (averaged when they pass it), else
// the sum topped up with the rest value.
Vec3 settle(Vec3 sum, float weight, Vec3 rest) { return weight >= 1.0f ? sum / weight : sum + rest * (1.0f - weight); }

// With a summed weight of 0.25, the rest rotation gets the other 0.75, its sign flipped if needed
// to lie on the sum's side. Normalising replaces the division by weight used for vectors.
// Rotations that cancel out to length zero have no direction, so the rest rotation is returned.
Quat settle(Vec4 sum, float weight, Quat rest) {
    if (weight < 1.0f) {
        Vec4 r(rest.x, rest.y, rest.z, rest.w);
        if (glm::dot(sum, r) < 0.0f) r = -r;
        sum += r * (1.0f - weight);
    }
    float len = glm::length(sum);
    return len > 0.0f ? Quat(sum.w / len, sum.x / len, sum.y / len, sum.z / len) : rest;
}

}  // namespace

void PoseMixer::apply() {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const Bone& b = bones_[i];
        Transform* t = b.transform.get();
        // A destroyed bone keeps its slot, since the targets refer to bones by index.
        if (!t) continue;
        const Sum& s = sums_[i];
        Held& held = last_[i];
        // Properties without their bit keep the value captured at binding in last_.
        if (b.animated & kT) held.position = settle(s.position, s.positionWeight, b.restPosition);
        if (b.animated & kR) held.rotation = settle(s.rotation, s.rotationWeight, b.restRotation);
        if (b.animated & kS) held.scale = settle(s.scale, s.scaleWeight, b.restScale);
        // Position and rotation go in one call when both are animated; otherwise only the animated
        // one is set, leaving the other as the game put it.
        if ((b.animated & (kT | kR)) == (kT | kR))
            t->setLocalPositionAndRotation(held.position, held.rotation);
        else if (b.animated & kT)
            t->setLocalPosition(held.position);
        else if (b.animated & kR)
            t->setLocalRotation(held.rotation);
        if (b.animated & kS) t->setLocalScale(held.scale);
    }
}

}  // namespace hound
