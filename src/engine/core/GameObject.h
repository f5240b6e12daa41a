#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace hound {

class Scene;
class Behaviour;

// A thing in a scene: a name, a tag, a layer, an active flag, a transform and
// components. Owned by its scene; everything else holds it by Ref.
class GameObject final : public Object {
public:
    static constexpr const char* kTypeName = "GameObject";

    explicit GameObject(std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (the first time) and OnEnable of the behaviours that
    // become live; deactivating runs OnDisable and stops their routines.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Adds a component of a registered class at run time; it wakes at once when the
    // object is active.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(classOf<T>()));
    }
    Component* AddComponent(const struct ClassInfo& info);
    Component* GetComponent(const struct ClassInfo& info) const;

    // Finding active objects in the loaded scenes.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // The same into `out` (emptied first, its capacity kept): for searches made every frame.
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<Ref<GameObject>>& out);

    // Engine internals.
    void attachComponent(std::unique_ptr<Component> component);
    void removeComponent(Component& component);
    void setScene(Scene* scene) { scene_ = scene; }
    void setActiveSelfQuiet(bool active) { activeSelf_ = active; }
    void setActiveInHierarchyQuiet(bool active) { activeInHierarchy_ = active; }
    bool destroying = false;
    double destroyAt = 0;  // game time at which a pending Destroy falls due
    std::uint64_t sequence = 0;

private:
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once live in a scene and all ancestors active
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Walks `root` and its descendants depth first, parents before children.
template <class F>
void forEachInHierarchy(GameObject& root, F&& f) {
    f(root);
    for (Transform* c : root.transform().children()) forEachInHierarchy(c->gameObject(), f);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return const_cast<Transform*>(&transform_);
    } else {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
        if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    forEachInHierarchy(const_cast<GameObject&>(*this), [&](GameObject& g) {
        if (!includeInactive && !g.activeInHierarchy()) return;
        for (T* t : g.GetComponents<T>()) out.push_back(t);
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace hound
