/*
 * Answers questions about a hit through its weak collider reference, looked up anew on each call,
 * so a hit kept after its collider is gone yields null or an empty tag.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Field.h"

namespace hound {

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}

const std::string& RaycastHit::tag() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    Collider* c = collider.get();
    return c ? c->gameObject().tag() : none;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    if (!c) return nullptr;
    Rigidbody* b = c->attachedRigidbody();
    return b ? &b->transform() : &c->transform();
}

void RaycastHit::fields(FieldVisitor& v) {
    v("point", point);
    v("normal", normal);
    v("distance", distance);
    v("collider", collider);
}

}  // namespace hound
