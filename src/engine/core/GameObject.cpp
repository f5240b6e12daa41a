/*
 * Hands activation and component creation to the world, and does lookup by class record, layer
 * changes and component removal on the object's own list. The tag searches and the plain-name
 * search share one walk, searchActive, driven by what their callback returns; a path has its own
 * matcher. Results are not cached, so each search walks the loaded scenes again.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace hound {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    // The transform is a direct member and never enters components_, so it is attached here. Loops
    // over components_ miss it: setLayer, for one, does not notify it.
    transform_.attach(*this, classOf<Transform>(), 0);
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) { engine().world.setActive(*this, active); }

void GameObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    for (const auto& c : components_) c->onLayerChanged();
}

Component* GameObject::AddComponent(const ClassInfo& info) { return &engine().world.addComponent(*this, info); }

Component* GameObject::GetComponent(const ClassInfo& info) const {
    // The loop below cannot find the transform, so it is matched by class name first.
    if (info.name == "Transform") return const_cast<Transform*>(&transform_);
    for (const auto& c : components_)
        if (c->classInfo().isA(info)) return c.get();
    return nullptr;
}

void GameObject::attachComponent(std::unique_ptr<Component> component) { components_.push_back(std::move(component)); }

void GameObject::removeComponent(Component& component) {
    // The list owns its components, so erasing destroys this one and the caller's reference
    // dangles afterwards. The others keep their order.
    std::erase_if(components_, [&](const auto& c) { return c.get() == &component; });
}

namespace {

// Depth first over the loaded scenes, parents before children; stops when `f` says so.
template <class F>
bool searchActive(F&& f) {
    for (Scene* scene : engine().world.loadedScenes()) {
        for (GameObject* root : scene->roots()) {
            bool found = false;
            auto visit = [&](auto& self, GameObject& g) -> void {
                // Returning after a match unwinds one level only; the callers' loops go on to the
                // remaining siblings, and `found` makes those visits end at once. An inactive
                // object cuts off its whole subtree.
                if (found || !g.activeInHierarchy()) return;
                if (f(g)) {
                    found = true;
                    return;
                }
                for (Transform* c : g.transform().children()) self(self, c->gameObject());
            };
            visit(visit, *root);
            if (found) return true;
        }
    }
    return false;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    GameObject* result = nullptr;
    if (nameOrPath.find('/') == std::string_view::npos) {
        searchActive([&](GameObject& g) { return g.name() == nameOrPath ? (result = &g, true) : false; });
        return result;
    }
    // A path from a root: "HUD/Panels/Paused". Only active objects count at every
    // step, so an inactive namesake earlier among its siblings does not hide an
    // active one.
    auto below = [](auto& self, GameObject& at, std::string_view rest) -> GameObject* {
        // Every part has matched. A trailing slash ends here too: "HUD/" leaves an empty rest and
        // gives the root HUD itself.
        if (rest.empty()) return &at;
        std::size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        std::string_view after = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        for (Transform* c : at.transform().children()) {
            GameObject& child = c->gameObject();
            if (child.name() != name || !child.activeInHierarchy()) continue;
            // A dead end does not end the search: with two active siblings named "Panels", the
            // second is tried when the first has no "Paused".
            if (GameObject* found = self(self, child, after)) return found;
        }
        return nullptr;
    };
    std::size_t slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (Scene* scene : engine().world.loadedScenes())
        for (GameObject* root : scene->roots()) {
            if (root->name() != rootName || !root->activeInHierarchy()) continue;
            if (GameObject* found = below(below, *root, nameOrPath.substr(slash + 1))) return found;
        }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* result = nullptr;
    searchActive([&](GameObject& g) { return g.tag() == tag ? (result = &g, true) : false; });
    return result;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    searchActive([&](GameObject& g) {
        if (g.tag() == tag) out.push_back(&g);
        // False keeps the walk going, so every match is collected.
        return false;
    });
    return out;
}

void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<Ref<GameObject>>& out) {
    out.clear();
    searchActive([&](GameObject& g) {
        if (g.tag() == tag) out.emplace_back(&g);
        return false;
    });
}

}  // namespace hound
