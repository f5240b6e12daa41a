/*
 * Keeps two lists: one owns the scene's objects, the other points at the roots in order. Adopting
 * or releasing an object leaves the second alone, so a root must be taken out with removeRoot as
 * well before it is freed.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace hound {

void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->setScene(this);
    objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::release(GameObject& object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &object; });
    HOUND_ASSERT(it != objects_.end(), "releasing an object this scene does not own");
    std::unique_ptr<GameObject> out = std::move(*it);
    objects_.erase(it);
    out->setScene(nullptr);
    return out;
}

void Scene::addRoot(GameObject& object, int index) {
    if (index < 0 || index > static_cast<int>(roots_.size()))
        roots_.push_back(&object);
    else
        roots_.insert(roots_.begin() + index, &object);
}

void Scene::removeRoot(GameObject& object) { std::erase(roots_, &object); }

// For an object that is not a root this is the number of roots, one past the last index.
int Scene::rootIndex(const GameObject& object) const {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    return static_cast<int>(it - roots_.begin());
}

std::vector<std::unique_ptr<GameObject>> Scene::takeAll() {
    roots_.clear();
    return std::move(objects_);
}

}  // namespace hound
