#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Template.h"

namespace hound {

// A wild animal's death: marks it dead at once and, 1.2 seconds of real time
// later, swaps it for its remains in its exact pose, then clears both away.
class DamageManager final : public Behaviour {
public:
    std::vector<AssetRef<Template>> deadbody;  // remains, same hierarchy names as the animal
    int hp = 100;
    bool isEnemyDied = false;

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void Update() override;

    void Dead(int deadsuffix);
    void AfterDead(int suffix);
    static void CopyTransformsRecurse(Transform& src, GameObject& dst);

private:
    Routine waitforDead(int suffix);
};

}  // namespace hound
