/*
 * Holds each object's pose relative to its parent and works out the world pose from the chain of
 * parents when asked. World setters convert to local values first; a pose change then ends in
 * markDirty, which flags the subtree and tells the watchers, and the next matrix read rebuilds the
 * cache. A transform is listed either among its parent's children or among its scene's roots, and
 * SetParent moves it between the two.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/Field.h"

namespace hound {

// Does not stop at a transform already dirty, since hasChanged may have been cleared there and
// watchers below still need telling. `tellWatcher` is not passed down, so the children's watchers
// hear of the move in either case. The watcher is called after worldDirty_ is set, so that it
// reads the new pose.
void Transform::markDirty(bool tellWatcher) {
    worldDirty_ = true;
    hasChanged = true;
    if (watcher_ && tellWatcher) watcher_->transformChanged(*this);
    for (Transform* c : children_) c->markDirty();
}

// Asking the parent first brings dirty ancestors up to date. The returned reference is to the
// cache, so its contents change at the first read after a move.
const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Mat4 local = trs(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::fields(FieldVisitor& v) {
    // Visited through copies, so that a change read in goes through the setters.
    Vec3 position = localPosition_, euler = localEulerAngles(), scale = localScale_;
    v("localPosition", position);
    v("localEulerAngles", euler);
    v("localScale", scale);
    // Only a changed value is set, so a visit that just writes the fields out leaves hasChanged
    // and the watcher alone.
    if (position != localPosition_) setLocalPosition(position);
    if (euler != localEulerAngles()) setLocalEulerAngles(euler);
    if (scale != localScale_) setLocalScale(scale);
}

// --- hierarchy ---------------------------------------------------------------

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    HOUND_ASSERT(!parent || !parent->IsChildOf(*this), "a transform cannot become a child of its own descendant");
    // Read before the links change, as afterwards they would be worked out through the new parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    Scene* scene = gameObject().scene();
    if (parent_) {
        std::erase(parent_->children_, this);
    } else if (scene) {
        scene->removeRoot(gameObject());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else if (scene) {
        scene->addRoot(gameObject());
    }
    if (worldPositionStays) {
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            // A world scale of 6 under a parent of 2 gives 3 here; a parent axis of 0 gives 0, not
            // a division by zero. The fields are written directly, so that the one markDirty at
            // the end covers all three.
            localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                               ps.z != 0 ? worldScale.z / ps.z : 0);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            localPosition_ = parent_->InverseTransformPoint(worldPos);
        } else {
            localScale_ = worldScale;
            localRotation_ = worldRot;
            localPosition_ = worldPos;
        }
    }
    markDirty();
}

// Touches neither the scene's roots nor the dirty flags; the caller sees to the roots.
void Transform::detachFromParent() {
    if (parent_) std::erase(parent_->children_, this);
    parent_ = nullptr;
}

Transform* Transform::GetChild(int index) const {
    HOUND_ASSERT(index >= 0 && index < childCount(), "child index out of range");
    return children_[static_cast<std::size_t>(index)];
}

// "Body/Head" looks for Body among the children, then for Head among Body's. The first match in
// sibling order is taken and not gone back on: with two children named Body, only the first is
// searched. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    Scene* scene = gameObject().scene();
    return scene ? scene->rootIndex(gameObject()) : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        std::erase(parent_->children_, this);
        // Clamped after the removal, so the count is that of the others: moving A to 2 among A, B,
        // C gives B, C, A.
        index = std::clamp(index, 0, parent_->childCount());
        parent_->children_.insert(parent_->children_.begin() + index, this);
    } else if (Scene* scene = gameObject().scene()) {
        scene->removeRoot(gameObject());
        // For a root, an index out of range in either direction means last.
        scene->addRoot(gameObject(), index);
    }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// --- local pose ----------------------------------------------------------------

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

void Transform::setLocalPositionAndRotation(Vec3 p, Quat q) { setLocalPose(p, q, true); }

void Transform::setLocalPose(Vec3 p, Quat q, bool tellWatcher) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    markDirty(tellWatcher);
}

Vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }

void Transform::setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }

// --- world pose ----------------------------------------------------------------

void Transform::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

// Needs a parent. Multiplies up the chain at each call and leaves scale out, which the matrix
// would mix in.
Quat Transform::childRotation() const { return glm::normalize(parent_->rotation() * localRotation_); }

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) { setWorldPose(p, q, true); }

void Transform::setPositionAndRotationByWatcher(Vec3 p, Quat q) { setWorldPose(p, q, false); }

void Transform::setPositionByWatcher(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    markDirty(false);
}

void Transform::setWorldPose(Vec3 p, Quat q, bool tellWatcher) {
    if (parent_)
        setLocalPose(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * q, tellWatcher);
    else
        setLocalPose(p, q, tellWatcher);
}

Vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }

void Transform::setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }

// A product axis by axis that ignores the rotations between the levels, so it is inexact for a
// turned child under an uneven scale.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

Vec3 Transform::forward() const { return rotation() * kForward; }
Vec3 Transform::right() const { return rotation() * kRight; }
Vec3 Transform::up() const { return rotation() * kUp; }

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 dir = worldPoint - position();
    if (glm::dot(dir, dir) < 1e-12f) return;  // looking at our own position keeps the rotation
    setRotation(lookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 eulerDegrees, Space relativeTo) {
    Quat q = eulerToQuat(eulerDegrees);
    // A turn multiplied on the right is about the object's own axes, one on the left about the
    // world's.
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    Quat q = angleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Vec3 p = position();
    Quat r = rotation();
    rotateAround(p, r, point, axis, degrees);
    setPositionAndRotation(p, r);
}

void Transform::Translate(Vec3 offset, Space relativeTo) {
    // With Self the offset is turned but not scaled, so its length is in world units.
    setPosition(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

// --- conversions ---------------------------------------------------------------

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1)); }

// Inverts the matrix at each call; for many points, take worldToLocalMatrix once.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(world, 1));
}

Vec3 Transform::TransformDirection(Vec3 local) const { return rotation() * local; }

Vec3 Transform::InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

Vec3 Transform::TransformVector(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 0)); }

}  // namespace hound
