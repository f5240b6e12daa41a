#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace hound {

// The one context of a run: everything the game calls on lives here, and the
// engine has no other globals. Made by the app (or a test) before any object.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;

    // Runs one frame, in this order: input; Start of new behaviours; the fixed steps
    // due (FixedUpdate, then each system's step and contacts); Update; due routines
    // and delayed calls; animation; LateUpdate; render; end of frame (destruction,
    // scene switch). The frame lasts `realSeconds` of real time; without, the
    // fixed frame time.
    void frame(std::optional<double> realSeconds = std::nullopt);

    // Subsystems, one per type, made once and kept for the run. Reaching one costs an
    // index: the hot path (a ray cast by every animal every step) goes through it.
    template <class T>
    T& system() {
        T* s = findSystem<T>();
        HOUND_ASSERT(s, "engine system not installed");
        return *s;
    }
    template <class T>
    T* findSystem() {
        std::size_t id = systemId<T>();
        return id < byId_.size() ? static_cast<T*>(byId_[id]) : nullptr;
    }
    template <class T, class... A>
    T& install(A&&... args) {
        auto p = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *p;
        addSystem(typeid(T), systemId<T>(), std::move(p));
        return ref;
    }
    const std::vector<EngineSystem*>& systems() const { return ordered_; }

    // Runs `fn` at the start of the next frame's input stage (used by the
    // runner's input commands and by clients that call back from other threads).
    void atNextFrame(std::function<void()> fn) { nextFrame_.push_back(std::move(fn)); }

    void applicationFocus(bool hasFocus);
    void applicationPause(bool paused);

    HandleTable handles;  // first member: made first, gone last
    Log log;
    Time time;
    Random random;
    Layers layers;
    World world;
    RoutineScheduler routines{time};
    DelayedCalls delayedCalls{time};

    // The saved progress; the app opens it before the first scene.
    SettingsStore& store() {
        HOUND_ASSERT(store_, "the settings store is not open");
        return *store_;
    }
    void setStore(std::unique_ptr<SettingsStore> store) { store_ = std::move(store); }
    bool hasStore() const { return store_ != nullptr; }

private:
    // A number for each system type, the same in every engine of the process.
    static std::size_t nextSystemId();
    template <class T>
    static std::size_t systemId() {
        static const std::size_t id = nextSystemId();
        return id;
    }
    void addSystem(std::type_index type, std::size_t id, std::unique_ptr<EngineSystem> system);

    std::unique_ptr<SettingsStore> store_;
    std::map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> ordered_;
    // The systems with a hook at each stage (index: the stage's bit), in stage order.
    std::array<std::vector<EngineSystem*>, 5> staged_;
    const std::vector<EngineSystem*>& staged(unsigned stageBit) const {
        return staged_[static_cast<std::size_t>(__builtin_ctz(stageBit))];
    }
    std::vector<EngineSystem*> byId_;  // by systemId, null where none is installed
    std::vector<std::function<void()>> nextFrame_, running_;
};

namespace detail {
inline Engine* g_engine = nullptr;  // the one engine, while it exists
}

// The running engine. Asserts that one exists.
inline Engine& engine() {
    HOUND_ASSERT(detail::g_engine, "no engine: make a hound::Engine before any scene object");
    return *detail::g_engine;
}
inline bool engineExists() { return detail::g_engine != nullptr; }

}  // namespace hound
