#include "engine/EngineClasses.h"

#include "engine/core/Registration.h"
#include "engine/core/Transform.h"

namespace hound {

void registerEngineClasses() {
    ClassRegistry& r = ClassRegistry::instance();
    if (r.find("Transform")) return;
    r.add<Component>("Component");
    r.add<Behaviour, Component>("Behaviour");
    r.add<Transform, Component>("Transform");
}

}  // namespace hound
