#pragma once
#include <vector>

#include "engine/core/EngineSystem.h"

namespace hound {

class Camera;
class Light;
class ParticleSystem;

// What the renderer draws: the enabled cameras, lights and particle systems, each
// kept here from its OnEnable to its OnDisable. It steps the particle systems in
// the animation stage (after the animators, so that effects follow animated
// objects); headless nothing else happens, and a windowed run draws from these
// lists in the render stage.
class RenderWorld final : public EngineSystem {
public:
    int stageOrder() const override { return 100; }

    // In the order they came on.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

    // See Camera::main.
    Camera* mainCamera() const;

    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);

    unsigned stages() const override { return stage::kAnimate; }

    void animate() override;
    // "mainCamera" (its object's path or null) and "particles" [{path, particleCount, isEmitting}].
    void dump(nlohmann::json& out) const override;

private:
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
};

}  // namespace hound
