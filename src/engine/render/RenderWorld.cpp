/*
 * Keeps lists of registered cameras, lights and particle systems, picks the main camera and
 * advances the particles. The lists hold plain pointers and own nothing, so a component must be
 * removed before it is destroyed. Particle systems register and leave through their enable and
 * disable hooks, and animate and ParticlePass reach them here.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Paths.h"

namespace hound {

namespace {

template <class T>
void addOnce(std::vector<T*>& list, T& item) {
    // A particle system listed twice would be simulated twice a frame.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

}  // namespace

Camera* RenderWorld::mainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled() || !c->gameObject().CompareTag("MainCamera")) continue;
        // Greater depth wins and the lower sequence breaks ties: of depth 0, depth 1 with sequence
        // 9 and depth 1 with sequence 5, the last is chosen.
        if (!best || c->depth > best->depth || (c->depth == best->depth && c->sequence() < best->sequence())) best = c;
    }
    return best;
}

void RenderWorld::add(Camera& c) { addOnce(cameras_, c); }
void RenderWorld::remove(Camera& c) { std::erase(cameras_, &c); }
void RenderWorld::add(Light& l) { addOnce(lights_, l); }
void RenderWorld::remove(Light& l) { std::erase(lights_, &l); }
void RenderWorld::add(ParticleSystem& p) { addOnce(particles_, p); }
void RenderWorld::remove(ParticleSystem& p) { std::erase(particles_, &p); }

void RenderWorld::animate() {
    float dt = engine().time.deltaTime();
    for (ParticleSystem* p : particles_) p->simulate(dt);
}

void RenderWorld::dump(nlohmann::json& out) const {
    Camera* main = mainCamera();
    out["mainCamera"] = main ? nlohmann::json(objectPath(main->gameObject())) : nlohmann::json(nullptr);
    // Starts as an array so that having no systems gives [] rather than null.
    nlohmann::json particles = nlohmann::json::array();
    for (const ParticleSystem* p : particles_)
        particles.push_back({{"path", objectPath(p->gameObject())},
                             {"particleCount", p->particleCount()},
                             {"isEmitting", p->isEmitting()}});
    out["particles"] = std::move(particles);
}

}  // namespace hound
