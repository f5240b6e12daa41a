/*
 * Runs the life of behaviours and the objects that carry them. New ones are registered in the
 * pending part of the stage lists, then woken, enabled and queued for Start; a walk merges the
 * pending ones in and calls those that are live and started. Destruction is only noted when asked
 * for and carried out by destroyDue or an unload, which run the closing hooks, unregister the
 * behaviours and compact the lists before freeing, as these lists hold bare pointers. Hooks can
 * call back into this class, so flags are set before a hook runs and checked again after it.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace hound {

namespace {
bool runsBefore(const Behaviour* a, const Behaviour* b) {
    int oa = a->classInfo().executionOrder, ob = b->classInfo().executionOrder;
    // The sequence settles ties, which std::sort alone would leave in no fixed order.
    return oa != ob ? oa < ob : a->sequence() < b->sequence();
}
}  // namespace

void sortByExecutionOrder(std::vector<Behaviour*>& behaviours) {
    std::sort(behaviours.begin(), behaviours.end(), runsBefore);
}

World::~World() {
    // Objects go without their OnDestroy: the run is over.
    active_.reset();
}

World::LoadedScenes World::loadedScenes() {
    LoadedScenes out;
    // The active scene comes first when there is one; the persistent one is always listed, so the
    // count is 1 or 2.
    if (active_) out.scenes[out.count++] = active_.get();
    out.scenes[out.count++] = &persistent_;
    return out;
}

// --- stage lists ---------------------------------------------------------------------

void World::registerBehaviour(Behaviour& b) {
    const ClassInfo& info = b.classInfo();
    // Into `pending`, not `items`: a walk may be going over `items`, and an insertion would move
    // them under it.
    if (info.has(kHookFixedUpdate)) fixedUpdate_.pending.push_back(&b);
    if (info.has(kHookUpdate)) update_.pending.push_back(&b);
    if (info.has(kHookLateUpdate)) lateUpdate_.pending.push_back(&b);
    if (info.has(kHookContacts)) ++contactListeners_;
    ++behaviours_;
}

void World::unregisterBehaviour(Behaviour& b) {
    // The stage lists drop it at the next compaction, which runs before any object is freed.
    b.unregistered_ = true;
    listsNeedCompaction_ = true;
    if (b.classInfo().has(kHookContacts)) --contactListeners_;
    --behaviours_;
}

// Must not run during a walk, as erasing shifts the items under its index and leaves its count too
// high.
void World::compactLists() {
    if (!listsNeedCompaction_) return;
    auto gone = [](const Behaviour* b) { return b->unregistered_; };
    for (StageList* list : {&fixedUpdate_, &update_, &lateUpdate_}) {
        std::erase_if(list->items, gone);
        std::erase_if(list->pending, gone);
    }
    std::erase_if(pendingStart_, gone);
    listsNeedCompaction_ = false;
}

// `items` is always sorted, so only the newcomers need sorting. Execution orders 0, 5 with 3
// pending become 0, 5, 3 with `mid` at 2, then 0, 3, 5.
void World::merge(StageList& list) {
    if (list.pending.empty()) return;
    sortByExecutionOrder(list.pending);
    std::size_t mid = list.items.size();
    list.items.insert(list.items.end(), list.pending.begin(), list.pending.end());
    std::inplace_merge(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(mid), list.items.end(),
                       runsBefore);
    list.pending.clear();
}

void World::walk(StageList& list, void (Behaviour::*hook)()) {
    merge(list);
    // Behaviours added during the walk are in `pending` and wait for the next frame.
    // Nothing is freed during a walk: destruction happens at the end of the frame.
    for (std::size_t i = 0, n = list.items.size(); i < n; ++i) {
        Behaviour* b = list.items[i];
        // Checked at the moment of the call, since a hook earlier in this walk may have disabled
        // it.
        if (b->live() && b->started()) (b->*hook)();
    }
}

void World::runStart() {
    // Behaviours that became live during this frame (at its input stage, or in these
    // Starts) wait for the next frame.
    std::uint64_t frame = engine().time.frameCount();
    // Swapped out first, so that a Start which enables another behaviour adds to pendingStart_ and
    // not to the list being walked.
    startScratch_.swap(pendingStart_);
    sortByExecutionOrder(startScratch_);
    for (Behaviour* b : startScratch_) {
        // One queued while the frame count is 7 goes back on the queue as long as the count is 7
        // and gets its Start once it has moved on.
        if (b->startQueuedInFrame_ == frame && b->live() && !b->started()) {
            pendingStart_.push_back(b);
            continue;
        }
        // Cleared before the live check, so that one disabled before its Start can be queued again
        // when next enabled.
        b->pendingStart_ = false;
        if (!b->live() || b->started()) continue;
        b->started_ = true;
        b->Start();
    }
    startScratch_.clear();
}

// --- enabling ------------------------------------------------------------------------

void World::enableBehaviour(Behaviour& b) {
    // Set before the hook, so that OnEnable can disable its own behaviour again. That is why
    // live() is asked once more before queueing for Start.
    b.live_ = true;
    b.OnEnable();
    if (!b.started() && !b.pendingStart_ && b.live()) {
        b.pendingStart_ = true;
        b.startQueuedInFrame_ = engine().time.frameCount();
        pendingStart_.push_back(&b);
    }
}

void World::disableBehaviour(Behaviour& b) {
    b.live_ = false;
    b.OnDisable();
}

// Awake and OnEnable run behaviour by behaviour: the first one's OnEnable comes before the second
// one's Awake. A disabled component still gets its Awake, once its object is active. `awoken_` is
// set beforehand, so that an Awake leading back here does not run twice.
void World::wake(std::vector<Behaviour*>& behaviours) {
    sortByExecutionOrder(behaviours);
    for (Behaviour* b : behaviours) {
        // An earlier Awake may have deactivated this one's object again.
        if (!b->gameObject().activeInHierarchy() || b->gameObject().destroying) continue;
        if (!b->awoken()) {
            b->awoken_ = true;
            b->Awake();
        }
        if (b->enabled() && !b->live() && b->gameObject().activeInHierarchy()) enableBehaviour(*b);
    }
}

void World::collectBehaviours(GameObject& root, std::vector<Behaviour*>& out, bool activeOnly) {
    forEachInHierarchy(root, [&](GameObject& g) {
        if (activeOnly && !g.activeInHierarchy()) return;
        for (const auto& c : g.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
    });
}

void World::refreshHierarchy(GameObject& object, bool parentActive, std::vector<Behaviour*>& woken,
                             std::vector<Behaviour*>& slept) {
    // Only changes the flags and collects the behaviours of objects whose state flipped; the hooks
    // run later, when the walk over the children can no longer be disturbed by them. A child
    // switched off itself stays off under a parent that turns active, and is not collected.
    bool now = parentActive && object.activeSelf();
    if (now != object.activeInHierarchy()) {
        object.setActiveInHierarchyQuiet(now);
        for (const auto& c : object.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) (now ? woken : slept).push_back(b);
    }
    for (Transform* t : object.transform().children()) refreshHierarchy(t->gameObject(), now, woken, slept);
}

void World::setActive(GameObject& object, bool active) {
    if (object.activeSelf() == active) return;
    object.setActiveSelfQuiet(active);
    if (!object.scene()) return;  // still being built: goLive settles the flags
    Transform* parent = object.transform().parent();
    bool parentActive = parent ? parent->gameObject().activeInHierarchy() : true;
    std::vector<Behaviour*> woken, slept;
    refreshHierarchy(object, parentActive, woken, slept);
    for (Behaviour* b : slept) {
        if (b->live()) disableBehaviour(*b);
        // Coroutines end when the object goes inactive; disabling just the component, through
        // setEnabled, does not stop them.
        b->StopAllCoroutines();
    }
    wake(woken);
}

// The component's own enabled flag must be set before this call, as `wake` reads it. On an
// inactive object nothing happens here: the flag counts when the object is next activated.
void World::setEnabled(Component& component, bool enabled) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b || !component.gameObject().scene() || !component.gameObject().activeInHierarchy()) return;
    if (enabled && !b->live()) {
        std::vector<Behaviour*> one{b};
        wake(one);
    } else if (!enabled && b->live()) {
        disableBehaviour(*b);
    }
}

// --- creation --------------------------------------------------------------------------

void World::goLive(Scene& scene, const std::vector<GameObject*>& newRoots,
                   std::vector<std::unique_ptr<GameObject>> owned) {
    // Everything is registered and owned by the scene before the first Awake, so an Awake finds
    // the other new objects in place. The behaviours of all roots are woken in one go, so that
    // execution order holds across them.
    for (auto& o : owned) {
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) registerBehaviour(*b);
        scene.adopt(std::move(o));
    }
    std::vector<Behaviour*> woken, slept;
    for (GameObject* root : newRoots) {
        if (!root->transform().parent()) scene.addRoot(*root);
        Transform* parent = root->transform().parent();
        refreshHierarchy(*root, parent ? parent->gameObject().activeInHierarchy() : true, woken, slept);
    }
    wake(woken);
}

GameObject& World::createObject(std::string name, Transform* parent) {
    // A child joins its parent's scene, so one made under a kept object is kept too.
    Scene* scene = parent ? parent->gameObject().scene() : active_.get();
    HOUND_ASSERT(scene, "creating an object with no scene loaded");
    auto object = std::make_unique<GameObject>(std::move(name));
    object->sequence = nextSequence();
    GameObject& ref = *object;
    // Done while the object has no scene yet, so SetParent leaves the root lists alone.
    if (parent) ref.transform().SetParent(parent, false);
    std::vector<std::unique_ptr<GameObject>> owned;
    owned.push_back(std::move(object));
    goLive(*scene, {&ref}, std::move(owned));
    return ref;
}

Component& World::addComponent(GameObject& object, const ClassInfo& info) {
    HOUND_ASSERT(info.create, "cannot add a component of an abstract class");
    std::unique_ptr<Component> c = info.create();
    c->attach(object, info, nextSequence());
    Component& ref = *c;
    object.attachComponent(std::move(c));
    // Without a scene the behaviour is registered later, by goLive. On an active object Awake has
    // already run when this returns.
    if (auto* b = dynamic_cast<Behaviour*>(&ref); b && object.scene()) {
        registerBehaviour(*b);
        if (object.activeInHierarchy()) {
            std::vector<Behaviour*> one{b};
            wake(one);
        }
    }
    return ref;
}

void World::keepAcrossLoads(GameObject& object) {
    // The whole tree moves, even when a child was named, since a parent and its children must
    // share a scene.
    GameObject& root = object.transform().root().gameObject();
    Scene* from = root.scene();
    if (!from || from == &persistent_) return;
    from->removeRoot(root);
    forEachInHierarchy(root, [&](GameObject& g) { persistent_.adopt(from->release(g)); });
    persistent_.addRoot(root);
}

// --- destruction -----------------------------------------------------------------------

void World::destroy(GameObject& object, float delaySeconds) {
    double due = engine().time.gameTime() + secondsOf(std::max(0.0f, delaySeconds));
    // A second call adds no entry and can only bring the time forward: due at 15, then asked at 11
    // with a delay of 2, it goes at 13.
    if (object.destroying) {
        object.destroyAt = std::min(object.destroyAt, due);
        return;
    }
    object.destroying = true;
    object.destroyAt = due;
    pendingDestroy_.emplace_back(&object);
}

void World::destroy(Component& component, float delaySeconds) {
    HOUND_ASSERT(&component != &component.gameObject().transform(), "a transform goes only with its object");
    pendingComponentDestroy_.emplace_back(&component,
                                          engine().time.gameTime() + secondsOf(std::max(0.0f, delaySeconds)));
}

void World::destroyDue() {
    double now = engine().time.gameTime() + kClockEpsilon;
    for (std::size_t i = 0; i < pendingComponentDestroy_.size();) {
        auto& [ref, due] = pendingComponentDestroy_[i];
        Component* c = ref.get();
        if (!c) {
            pendingComponentDestroy_.erase(pendingComponentDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (due <= now) {
            // The entry goes before the hooks run: they may add entries, which can move the vector
            // and leave `ref` and `due` dangling. The index stays, as the next entry has slid into
            // its place.
            pendingComponentDestroy_.erase(pendingComponentDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
            destroyComponentNow(*c);
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy further objects; those fall due in a later frame's pass
    // unless already due.
    for (std::size_t i = 0; i < pendingDestroy_.size();) {
        GameObject* g = pendingDestroy_[i].get();
        // Already freed, for instance along with its parent.
        if (!g) {
            pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (g->destroyAt <= now) {
            pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
            destroyNow(*g);
        } else {
            ++i;
        }
    }
}

void World::destroyComponentNow(Component& component) {
    GameObject& owner = component.gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->live()) disableBehaviour(*b);
        // OnDestroy answers Awake, so one that never woke gets none. Coroutines and delayed calls
        // are ended after it, to catch those the closing hooks started.
        if (b->awoken()) b->OnDestroy();
        b->StopAllCoroutines();
        engine().delayedCalls.cancelAll(*b);
        if (owner.scene()) unregisterBehaviour(*b);
        compactLists();
    }
    owner.removeComponent(component);
}

void World::destroyNow(GameObject& object) {
    std::vector<Behaviour*> all;
    collectBehaviours(object, all, false);
    // All are disabled before the first OnDestroy runs, so that no hook finds a part of the tree
    // still live.
    for (Behaviour* b : all)
        if (b->live()) disableBehaviour(*b);
    for (Behaviour* b : all)
        if (b->awoken()) b->OnDestroy();
    // OnDestroy may have put new objects under this one: they go with it, unannounced.
    all.clear();
    collectBehaviours(object, all, false);
    for (Behaviour* b : all) {
        b->StopAllCoroutines();
        engine().delayedCalls.cancelAll(*b);
        unregisterBehaviour(*b);
    }
    Scene* scene = object.scene();
    if (object.transform().parent())
        object.transform().detachFromParent();
    else if (scene)
        scene->removeRoot(object);
    compactLists();
    // Children first, so no parent is freed under a living child.
    std::vector<GameObject*> order;
    // Listed before anything is detached, since the walk follows the links that the loop below
    // cuts.
    forEachInHierarchy(object, [&](GameObject& g) { order.push_back(&g); });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        (*it)->transform().detachFromParent();
        std::unique_ptr<GameObject> owned = scene->release(**it);
    }
}

void World::unloadActiveScene() {
    if (!active_) return;
    // Systems are told while the objects are still whole. The scene stays active until the end, so
    // that an OnDestroy can still create objects in it.
    for (EngineSystem* s : engine().systems()) s->sceneUnloading(*active_);
    destroyAll(*active_);
    active_.reset();
}

void World::unloadKeptObjects() { destroyAll(persistent_); }

void World::destroyAll(Scene& scene) {
    std::vector<Behaviour*> all;
    for (GameObject* root : scene.roots()) collectBehaviours(*root, all, false);
    for (Behaviour* b : all)
        if (b->live()) disableBehaviour(*b);
    for (Behaviour* b : all)
        if (b->awoken()) b->OnDestroy();
    // OnDestroy may have made objects in this scene (remains left behind): they go with
    // it, unannounced.
    all.clear();
    for (GameObject* root : scene.roots()) collectBehaviours(*root, all, false);
    for (Behaviour* b : all) {
        b->StopAllCoroutines();
        unregisterBehaviour(*b);
    }
    compactLists();
    std::erase_if(pendingDestroy_, [&](const Ref<GameObject>& r) { return !r || r->scene() == &scene; });
    // Children are destroyed before their parents: release deepest first.
    std::vector<std::unique_ptr<GameObject>> objects = scene.takeAll();
    // Depth is counted along the parent links, so the sort has to come before the detaching.
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) {
        auto depth = [](const GameObject& g) {
            int d = 0;
            for (const Transform* t = g.transform().parent(); t; t = t->parent()) ++d;
            return d;
        };
        return depth(*a) > depth(*b);
    });
    // All links are cut while every object still exists, because detaching edits the parent's list
    // of children.
    for (auto& o : objects) o->transform().detachFromParent();
    objects.clear();
}

void World::replaceActiveScene(std::unique_ptr<Scene> scene) {
    unloadActiveScene();
    active_ = std::move(scene);
}

// --- application events ------------------------------------------------------------------

void World::broadcastFocus(bool hasFocus) {
    // Gathered before the first call, so that a hook may change the hierarchy. Both scenes'
    // behaviours are sorted as one list, and each is checked again for being live when its turn
    // comes.
    std::vector<Behaviour*> all;
    for (Scene* s : loadedScenes())
        for (GameObject* root : s->roots()) collectBehaviours(*root, all, true);
    sortByExecutionOrder(all);
    for (Behaviour* b : all)
        if (b->live() && b->classInfo().has(kHookFocus)) b->OnApplicationFocus(hasFocus);
}

void World::broadcastPause(bool paused) {
    std::vector<Behaviour*> all;
    for (Scene* s : loadedScenes())
        for (GameObject* root : s->roots()) collectBehaviours(*root, all, true);
    sortByExecutionOrder(all);
    for (Behaviour* b : all)
        if (b->live() && b->classInfo().has(kHookPause)) b->OnApplicationPause(paused);
}

}  // namespace hound
