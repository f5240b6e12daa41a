#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math.h"

namespace hound {

enum class Space { Self, World };

class Transform;

// Told whenever a transform it watches moves, by a script or with an ancestor, so
// that a system mirroring poses (physics) need not look at every one each step.
class TransformWatcher {
public:
    virtual void transformChanged(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

// Position, rotation and scale of a game object, relative to its parent.
// Left-handed, +Y up, +Z forward, metres; angles in degrees, Euler angles read
// back in [0, 360).
//
// Aligned to a cache line: reading the position or writing a move touches one line,
// the second (the component's own fields fill the first).
class alignas(64) Transform final : public Component {
public:
    static constexpr const char* kTypeName = "Transform";

    // Hierarchy. Children keep their order; reparenting keeps the world pose
    // unless `worldPositionStays` is false.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A descendant by a name path ("Body/Head"), active or not; null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& ancestor) const;
    Transform& root();

    // Local pose.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    void setLocalPositionAndRotation(Vec3 p, Quat q);

    // World pose. A root's is its local pose as it is.
    Vec3 position() const { return parent_ ? Vec3(localToWorldMatrix()[3]) : localPosition_; }
    void setPosition(Vec3 p);
    Quat rotation() const { return parent_ ? childRotation() : localRotation_; }
    void setRotation(Quat q);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 degrees);
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    void LookAt(Vec3 worldPoint, Vec3 worldUp = kUp);
    void LookAt(const Transform& target, Vec3 worldUp = kUp) { LookAt(target.position(), worldUp); }
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void Translate(Vec3 offset, Space relativeTo = Space::Self);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const;  // rotation only
    Vec3 InverseTransformDirection(Vec3 world) const;
    Vec3 TransformVector(Vec3 local) const;     // rotation and scale
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    // The local pose as fields, so that a scenario can place an object
    // (`set Dogs/Dog 0:Transform.localPosition [0, 0, 5]`).
    void fields(FieldVisitor& v) override;

    // Set whenever this transform or an ancestor moves; a script that wants to know
    // clears it after reading. It begins the line of what a pose read or write
    // touches (the component's own fields, which no step reads, have the line before).
    alignas(64) bool hasChanged = true;

    // The one watcher told of this transform's moves (null: none).
    void setWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
    TransformWatcher* watcher() const { return watcher_; }
    // The watcher's own move (physics writing a step's outcome back): as
    // setPositionAndRotation, but the watcher is not told of what it did itself; the
    // children and their watchers are.
    void setPositionAndRotationByWatcher(Vec3 p, Quat q);
    // The same for the position alone.
    void setPositionByWatcher(Vec3 p);

    // Engine internals: detach from the parent without any pose change (destruction).
    void detachFromParent();

private:
    Quat childRotation() const;
    void setLocalPose(Vec3 p, Quat q, bool tellWatcher);
    void setWorldPose(Vec3 p, Quat q, bool tellWatcher);
    void markDirty(bool tellWatcher = true);

    // All that a move writes and a position read needs lies on one line with
    // `hasChanged`, the children's list as far as its end; the scale and the world
    // matrix, built only when asked for, after them.
    mutable bool worldDirty_ = true;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Transform* parent_ = nullptr;
    TransformWatcher* watcher_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1};
};

}  // namespace hound
