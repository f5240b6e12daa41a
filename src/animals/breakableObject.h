#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

class AudioSource;
class Rigidbody;

// A scenery prop (a crate, a fence) that shatters when struck hard: on the first
// collision faster than `breakVelocity` its pieces fall apart as bodies of their
// own, its particle effect comes on, its sound plays, and the pieces are cleared
// away 3 game seconds later. The prop carries its own rigid body and collider,
// which stand for it whole; its pieces, children of it, are what it looks like.
class breakableObject final : public Behaviour {
public:
    std::vector<Ref<GameObject>> pieces;  // the parts it falls apart into, children of the prop
    bool destroyed = false;               // it has broken; it never mends
    float breakVelocity = 5;              // metres per second that a collision must exceed
    Ref<AudioSource> breakSounds;         // the prop's own audio source, taken on the first frame
    Ref<GameObject> breakParticles;       // the effect shown as it breaks

    void fields(FieldVisitor& v) override;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void breakApart();
};

}  // namespace hound
