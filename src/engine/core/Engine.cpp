#include "engine/core/Engine.h"

#include <algorithm>

namespace hound {

Engine::Engine() {
    HOUND_ASSERT(!detail::g_engine, "only one engine may exist at a time");
    detail::g_engine = this;
    detail::g_handles = &handles;
}

Engine::~Engine() {
    // Every object goes while the engine still exists: their handles live in it.
    world.unloadActiveScene();
    world.unloadKeptObjects();
    routines.clear();
    delayedCalls.clear();
    systems_.clear();
    byId_.clear();
    ordered_.clear();
    for (auto& list : staged_) list.clear();
    store_.reset();  // closing saves
    detail::g_engine = nullptr;
    detail::g_handles = nullptr;
}

std::size_t Engine::nextSystemId() {
    static std::size_t next = 0;
    return next++;
}

void Engine::addSystem(std::type_index type, std::size_t id, std::unique_ptr<EngineSystem> system) {
    HOUND_ASSERT(!systems_.count(type), "engine system installed twice");
    if (byId_.size() <= id) byId_.resize(id + 1, nullptr);
    byId_[id] = system.get();
    ordered_.push_back(system.get());
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](const EngineSystem* a, const EngineSystem* b) { return a->stageOrder() < b->stageOrder(); });
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        staged_[i].clear();
        for (EngineSystem* s : ordered_)
            if (s->stages() & (1u << i)) staged_[i].push_back(s);
    }
    systems_.emplace(type, std::move(system));
}

void Engine::applicationFocus(bool hasFocus) { world.broadcastFocus(hasFocus); }

void Engine::applicationPause(bool paused) {
    world.broadcastPause(paused);
    for (EngineSystem* s : ordered_) s->applicationPaused(paused);
}

// The frame, in the order every behaviour can rely on.
void Engine::frame(std::optional<double> realSeconds) {
    time.beginFrame(realSeconds);

    // Input: what arrived between frames reaches the game now.
    running_.swap(nextFrame_);
    for (auto& fn : running_) fn();
    running_.clear();
    for (EngineSystem* s : staged(stage::kInput)) s->input();

    world.runStart();

    while (time.nextFixedStep()) {
        world.runFixedUpdate();
        for (EngineSystem* s : staged(stage::kFixedStep)) s->fixedStep();
    }
    time.endFixedSteps();

    world.runUpdate();

    routines.resumeDue();
    delayedCalls.runDue();

    for (EngineSystem* s : staged(stage::kAnimate)) s->animate();

    world.runLateUpdate();

    for (EngineSystem* s : staged(stage::kRender)) s->render();

    // End of frame: destruction, then the scene switch (its systems hook in here).
    world.destroyDue();
    for (EngineSystem* s : staged(stage::kEndFrame)) s->endFrame();
}

}  // namespace hound
