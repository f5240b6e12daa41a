#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/Template.h"

namespace hound {

GameObject& Instantiate(const Template& original, Vec3 position, Quat rotation, Transform* parent) {
    HOUND_ASSERT(original.validated, "instantiating a template that no loaded scene has checked");
    Scene* scene = parent ? parent->gameObject().scene() : engine().world.activeScene();
    HOUND_ASSERT(scene, "instantiating with no scene loaded");
    BuildContext ctx;
    ctx.assets = &engine().assets;
    SceneBuilder builder(ctx, original.path());
    GameObject* root;
    try {
        root = &builder.build(nlohmann::json{{"template", original.path()}}, nullptr, nullptr, "");
        ctx.resolve();
    } catch (const LoadError& e) {
        HOUND_ASSERT(false, e.what());  // checked when its scene loaded
        std::abort();
    }
    if (parent) root->transform().SetParent(parent, false);
    root->transform().setPositionAndRotation(position, rotation);
    engine().world.goLive(*scene, {root}, std::move(builder.owned()));
    return *root;
}

GameObject& Instantiate(const Template& original, Transform* parent) {
    HOUND_ASSERT(original.validated, "instantiating a template that no loaded scene has checked");
    Vec3 p(0);
    Quat q(1, 0, 0, 0);
    // The template's own pose, relative to the parent when there is one.
    const nlohmann::json& data = original.root();
    GameObject& g = Instantiate(original, p, q, parent);
    if (data.contains("position")) {
        const auto& a = data["position"];
        g.transform().setLocalPosition(Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>()));
    }
    if (data.contains("rotation")) {
        const auto& a = data["rotation"];
        g.transform().setLocalEulerAngles(Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>()));
    }
    return g;
}

void Destroy(GameObject* object, float delay) {
    if (object) engine().world.destroy(*object, delay);
}

void Destroy(Component* component, float delay) {
    if (!component) return;
    if (auto* t = dynamic_cast<Transform*>(component))
        engine().world.destroy(t->gameObject(), delay);
    else
        engine().world.destroy(*component, delay);
}

void DontDestroyOnLoad(GameObject& object) { engine().world.keepAcrossLoads(object); }

}  // namespace hound
