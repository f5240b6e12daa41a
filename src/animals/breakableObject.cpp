#include "animals/breakableObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Template.h"

namespace hound {

namespace {

// Game seconds the fallen pieces lie about before they are cleared away.
constexpr float kPiecesLifetime = 3;
// Metres per second below which two speeds are one: a body's speed is read back
// from float positions and wobbles by a few hundred-thousandths of a metre per
// second about what it was driven at, so a striker driven at exactly the break
// speed would otherwise break the prop on some steps and not on others.
constexpr float kSpeedResolution = 1e-3f;

// A piece collides as the hull of what it is drawn with: its renderer's model, or the
// primitive the renderer makes.
void collideAsDrawn(GameObject& piece) {
    auto* collider = piece.AddComponent<MeshCollider>();
    collider->setConvex(true);
    const MeshRenderer* drawn = piece.GetComponent<MeshRenderer>();
    if (!drawn) return;
    if (drawn->model) {
        collider->setModel(drawn->model);
        return;
    }
    std::vector<Vec3> hull;
    for (const Vertex& v : makePrimitive(drawn->shape).vertices) hull.push_back(v.position);
    collider->setMesh(std::move(hull));
}

}  // namespace

void breakableObject::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("pieces", pieces, required);
    v("destroyed", destroyed);
    v("breakVelocity", breakVelocity);
    v("breakSounds", breakSounds);
    v("breakParticles", breakParticles, required);
}

void breakableObject::Start() {
    breakSounds = GetComponent<AudioSource>();
    breakParticles->SetActive(false);
}

void breakableObject::OnCollisionEnter(const Collision& collision) {
    // The speed of whatever moves: the striking body's own, or, when what it met
    // has no body of its own (the ground, a rock), the prop's: a crate lying still
    // is never broken by being touched, however fast the toucher's object goes.
    const Rigidbody* striker = collision.collider->gameObject().GetComponent<Rigidbody>();
    const Vec3 velocity = striker ? striker->velocity() : GetComponent<Rigidbody>()->velocity();
    // Strictly faster: a hit at the break speed leaves the prop whole.
    if (glm::length(velocity) > breakVelocity + kSpeedResolution && !destroyed) breakApart();
}

void breakableObject::breakApart() {
    breakParticles->SetActive(true);
    destroyed = true;
    for (const Ref<GameObject>& piece : pieces) {
        // Where the piece stands in the world as the prop breaks is where it starts to fall.
        piece->transform().SetParent(nullptr, true);
        collideAsDrawn(*piece);
        piece->AddComponent<Rigidbody>();
        Destroy(piece.get(), kPiecesLifetime);
    }
    // The prop's own collider and body stood for it whole. Left on, they would be an
    // invisible crate where the pieces lie, which the pieces would be born inside
    // and blown out of. The prop stays on for its sound and its effect.
    for (Collider* whole : gameObject().GetComponents<Collider>()) whole->setEnabled(false);
    GetComponent<Rigidbody>()->setEnabled(false);
    breakSounds->Play();
}

}  // namespace hound
