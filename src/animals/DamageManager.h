#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Template.h"

namespace hound {

// A wild animal's death: marks it dead at once and, 1.2 seconds of real time
// later, swaps it for its remains in its exact pose, then clears both away (the
// remains 5 game seconds after they appear, the animal 0.51 game seconds after).
class DamageManager final : public Behaviour {
public:
    std::vector<AssetRef<Template>> deadbody;  // remains, same hierarchy names as the animal
    int hp = 100;              // only a scene value of 0 or less ever kills: it dies on its first frame
    bool isEnemyDied = false;  // set the moment the death begins; a dying animal is never killed again

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void Update() override;

    // Starts the death with remains `deadsuffix` of `deadbody`; ignored once it has begun.
    void Dead(int deadsuffix);
    void AfterDead(int suffix);
    // Poses `dst` and every descendant whose name path matches one under `src` as
    // `src`'s hierarchy stands in the world.
    static void CopyTransformsRecurse(Transform& src, GameObject& dst);

private:
    Routine waitforDead(int suffix);
};

}  // namespace hound
