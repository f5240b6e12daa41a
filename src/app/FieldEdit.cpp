#include "app/FieldEdit.h"

#include "engine/core/Engine.h"
#include "engine/scene/Asset.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/LoadError.h"

namespace hound {

std::vector<GameObject*> loadedSceneRoots(Engine& engine) {
    std::vector<GameObject*> roots;
    for (Scene* s : engine.world.loadedScenes())
        for (GameObject* r : s->roots()) roots.push_back(r);
    return roots;
}

std::string setComponentField(Engine& engine, Component& component, const std::string& field,
                              const nlohmann::json& value) {
    // The enabled flag is written in scene data and shown in the dump like a field.
    if (field == "enabled" && &component != &component.gameObject().transform()) {
        if (!value.is_boolean()) return "set enabled: expected true or false, got " + describeJson(value);
        // A component switched on must have what the loader checks of a running one.
        if (std::optional<std::string> empty = emptyRequiredReference(component); empty && value.get<bool>())
            return "set enabled: " + *empty;
        component.setEnabled(value.get<bool>());
        return {};
    }
    if (!writeFields(component).contains(field)) return component.classInfo().name + " has no field \"" + field + "\"";
    BuildContext ctx;
    ctx.assets = &assets();
    ctx.sceneRoots = loadedSceneRoots(engine);
    try {
        readFields(component, nlohmann::json{{field, value}}, ctx, nullptr, "set");
        ctx.resolve();
    } catch (const LoadError& e) {
        return e.what();
    }
    component.onFieldsSet();
    return {};
}

}  // namespace hound
