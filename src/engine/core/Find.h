#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace hound {

// Finding behaviours by class among the active objects of the loaded scenes,
// depth first in scene order (the scene in play first, then the kept objects).

template <class T>
T* FindObjectOfType() {
    for (Scene* scene : engine().world.loadedScenes())
        for (GameObject* root : scene->roots())
            if (T* found = root->GetComponentInChildren<T>(false)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (Scene* scene : engine().world.loadedScenes())
        for (GameObject* root : scene->roots())
            for (T* t : root->GetComponentsInChildren<T>(false)) out.push_back(t);
    return out;
}

}  // namespace hound
