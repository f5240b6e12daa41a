#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hound {

class Component;
class Engine;
class GameObject;

// The roots of every loaded scene, where paths in values are looked up.
std::vector<GameObject*> loadedSceneRoots(Engine& engine);

// Sets one member of a live component from JSON, as scene data and the dump write
// it: a field by its name, or the component's "enabled" flag. The runner's `set`
// and the inspector's edits both come here. Empty on success, else what is wrong.
[[nodiscard]] std::string setComponentField(Engine& engine, Component& component, const std::string& field,
                                            const nlohmann::json& value);

}  // namespace hound
