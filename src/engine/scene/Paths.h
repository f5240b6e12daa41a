#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hound {

class GameObject;
class Component;

// Object paths as scene data, the runner and the dump write them: names from the
// root joined by "/", "Name[i]" for the i-th of same-named siblings (0-based),
// and ":Class" or ":Class[i]" for a component. In a template, paths start at the
// template's root, which is ".".

// The path of `object` from the root of its scene.
std::string objectPath(const GameObject& object);
// "PATH:Class", with "[i]" when the object holds more than one of that class.
std::string componentPath(const Component& component);

// Resolves `path` among `roots` (a scene's roots), or below `root` when it is given
// (a template: "." is `root` itself). Inactive objects are found too.
GameObject* findByPath(const std::vector<GameObject*>& roots, std::string_view path);
GameObject* findByPath(GameObject& root, std::string_view path);

// The component named by "Class" or "Class[i]" on `object`; any class deriving from
// the named one counts.
Component* findComponent(const GameObject& object, std::string_view classAndIndex);

// Splits "PATH:Class" at its last ':'.
struct ComponentAddress {
    std::string_view objectPath;
    std::string_view component;
};
std::optional<ComponentAddress> splitComponentPath(std::string_view path);

}  // namespace hound
