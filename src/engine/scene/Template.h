#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/scene/Asset.h"

namespace hound {

class GameObject;
class Transform;

// An object tree kept as data (a prefab): `templates/Wolf.json` holds one object
// in the scene format. Checked when the scene that names it loads; copied into
// the active scene by Instantiate.
class Template final : public AssetBase {
public:
    static const AssetKind kAssetKind;

    explicit Template(nlohmann::json root) : root_(std::move(root)) {}
    const nlohmann::json& root() const { return root_; }

    bool validated = false;  // a scene load has built it once and found it sound

private:
    nlohmann::json root_;
};

// Copies `original` into the active scene (or under `parent`) at the given world pose.
// The copy wakes at once; its Start comes at the next frame.
GameObject& Instantiate(const Template& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject& Instantiate(const Template& original, Transform* parent = nullptr);
// Copies a live object and its children, with the values their fields hold now.
// References to objects outside the copy keep pointing where they did; so do
// references between the copied objects (they reach the original's, not the copy's).
GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);

// Destroys `object` (with its children) at the end of the frame in which `delay`
// game seconds have passed; a component goes alone.
void Destroy(GameObject* object, float delay = 0);
void Destroy(class Component* component, float delay = 0);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace hound
