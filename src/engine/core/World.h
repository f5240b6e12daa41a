#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Scene.h"

namespace hound {

// The live objects of the loaded scenes and their lifecycle: waking, enabling,
// starting, the per-stage walks in execution order, and destruction at the end
// of the frame. Creations during a walk wait for the next frame.
class World {
public:
    World() = default;
    ~World();

    // The scene in play, and the scene of objects kept across loads.
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return persistent_; }
    // The scene in play (when there is one), then the kept objects' scene. Small and
    // made on the stack: finding objects every frame must not allocate.
    struct LoadedScenes {
        std::array<Scene*, 2> scenes{};
        std::size_t count = 0;
        Scene* const* begin() const { return scenes.data(); }
        Scene* const* end() const { return scenes.data() + count; }
    };
    LoadedScenes loadedScenes();

    // Makes a built object tree live in `scene`: every object becomes owned by the
    // scene, then the active ones wake (Awake, OnEnable) in execution order.
    void goLive(Scene& scene, const std::vector<GameObject*>& newRoots,
                std::vector<std::unique_ptr<GameObject>> owned);
    // Replaces the active scene; the old one is destroyed first (OnDisable, OnDestroy).
    void replaceActiveScene(std::unique_ptr<Scene> scene);
    void unloadActiveScene();
    // The end of a run: the objects kept across loads go too (OnDisable, OnDestroy).
    void unloadKeptObjects();
    void keepAcrossLoads(GameObject& object);

    // A new empty object at run time, a root of the active scene (or under `parent`).
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    Component& addComponent(GameObject& object, const ClassInfo& info);

    void setActive(GameObject& object, bool active);
    void setEnabled(Component& component, bool enabled);

    void destroy(GameObject& object, float delaySeconds);
    void destroy(Component& component, float delaySeconds);
    // End of frame: destroys whatever has fallen due.
    void destroyDue();

    // The frame's stages.
    void runStart();
    void runFixedUpdate() { walk(fixedUpdate_, &Behaviour::FixedUpdate); }
    void runUpdate() { walk(update_, &Behaviour::Update); }
    void runLateUpdate() { walk(lateUpdate_, &Behaviour::LateUpdate); }
    void broadcastFocus(bool hasFocus);
    void broadcastPause(bool paused);

    std::uint64_t nextSequence() { return ++sequence_; }
    std::size_t behaviourCount() const { return behaviours_; }
    // Whether any behaviour there is takes contacts (a class with a contact hook):
    // with none, the physics step gathers no contacts.
    bool listensForContacts() const { return contactListeners_ > 0; }

private:
    struct StageList {
        std::vector<Behaviour*> items;    // sorted by execution order, then creation
        std::vector<Behaviour*> pending;  // added since the last merge
    };

    void walk(StageList& list, void (Behaviour::*hook)());
    void merge(StageList& list);
    void compactLists();
    void registerBehaviour(Behaviour& b);
    void unregisterBehaviour(Behaviour& b);
    void wake(std::vector<Behaviour*>& behaviours);
    void enableBehaviour(Behaviour& b);
    void disableBehaviour(Behaviour& b);
    void refreshHierarchy(GameObject& object, bool parentActive, std::vector<Behaviour*>& woken,
                          std::vector<Behaviour*>& slept);
    void destroyNow(GameObject& object);
    void destroyAll(Scene& scene);
    void destroyComponentNow(Component& component);
    void collectBehaviours(GameObject& root, std::vector<Behaviour*>& out, bool activeOnly);

    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad", "", -1};
    StageList fixedUpdate_, update_, lateUpdate_;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Behaviour*> startScratch_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<std::pair<Ref<Component>, double>> pendingComponentDestroy_;
    std::vector<Behaviour*> scratch_;
    std::uint64_t sequence_ = 0;
    std::size_t behaviours_ = 0;
    std::size_t contactListeners_ = 0;
    bool listsNeedCompaction_ = false;
};

// Sorts behaviours into the order every stage runs them in.
void sortByExecutionOrder(std::vector<Behaviour*>& behaviours);

}  // namespace hound
