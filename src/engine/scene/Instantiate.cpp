/*
 * Makes live copies of templates and of objects already in a scene, and hands destruction requests
 * to the world. Both kinds of copy take one path: scene-format JSON goes through a SceneBuilder,
 * the BuildContext binds the references and callbacks queued on the way, the root gets its parent
 * and pose, and then the world takes it live. A live original is first written out as JSON by
 * describe.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Paths.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/Template.h"

namespace hound {

GameObject& Instantiate(const Template& original, Vec3 position, Quat rotation, Transform* parent) {
    HOUND_ASSERT(original.validated, "instantiating a template that no loaded scene has checked");
    Scene* scene = parent ? parent->gameObject().scene() : engine().world.activeScene();
    HOUND_ASSERT(scene, "instantiating with no scene loaded");
    BuildContext ctx;
    ctx.assets = &assets();
    SceneBuilder builder(ctx, original.path());
    GameObject* root;
    try {
        // A template is built from a one-key object naming its path, the same form scene data can
        // use.
        root = &builder.build(nlohmann::json{{"template", original.path()}}, nullptr, nullptr, "");
        ctx.resolve();
    } catch (const LoadError& e) {
        HOUND_ASSERT(false, e.what());  // checked when its scene loaded
        std::abort();
    }
    // The pose is set after parenting, so position and rotation have the last word whatever
    // attaching does to the transform.
    if (parent) root->transform().SetParent(parent, false);
    root->transform().setPositionAndRotation(position, rotation);
    // Ownership of the built objects passes to the world only here, once every reference has been
    // bound.
    engine().world.goLive(*scene, {root}, std::move(builder.owned()));
    return *root;
}

GameObject& Instantiate(const Template& original, Transform* parent) {
    HOUND_ASSERT(original.validated, "instantiating a template that no loaded scene has checked");
    Vec3 p(0);
    Quat q(1, 0, 0, 0);
    // The template's own pose, relative to the parent when there is one.
    const nlohmann::json& data = original.root();
    // Builds with a stand-by pose at the origin with no turn, then replaces whichever of the two
    // the template gives.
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

namespace {

// A live object in the scene format, as a template would hold it.
nlohmann::json describe(const GameObject& g) {
    const Transform& t = g.transform();
    auto vec = [](Vec3 v) { return nlohmann::json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); };
    nlohmann::json o = {{"name", g.name()},
                        {"tag", g.tag()},
                        {"layer", g.layer()},
                        {"active", g.activeSelf()},
                        {"position", vec(t.localPosition())},
                        {"rotation", vec(t.localEulerAngles())},
                        {"scale", vec(t.localScale())}};
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : g.components()) {
        nlohmann::json entry = writeFields(*c);
        // Set after the fields, so these two keys win over a component field of the same name.
        entry["type"] = c->classInfo().name;
        entry["enabled"] = c->enabled();
        components.push_back(std::move(entry));
    }
    o["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    // Children are described whole, so the copy takes in the entire hierarchy below the object.
    for (const Transform* child : t.children()) children.push_back(describe(child->gameObject()));
    o["children"] = std::move(children);
    return o;
}

}  // namespace

GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene() : engine().world.activeScene();
    HOUND_ASSERT(scene, "instantiating with no scene loaded");
    BuildContext ctx;
    ctx.assets = &assets();
    // Paths looked up without a root object start from these, so a copy can refer to objects in
    // any loaded scene.
    for (Scene* s : engine().world.loadedScenes())
        for (GameObject* r : s->roots()) ctx.sceneRoots.push_back(r);
    SceneBuilder builder(ctx, "copy of " + objectPath(original));
    GameObject* root;
    try {
        root = &builder.build(describe(original), nullptr, nullptr, "");
        ctx.resolve();
    } catch (const LoadError& e) {
        HOUND_ASSERT(false, e.what());  // a live object always reads back
        std::abort();
    }
    if (parent) root->transform().SetParent(parent, false);
    root->transform().setPositionAndRotation(position, rotation);
    engine().world.goLive(*scene, {root}, std::move(builder.owned()));
    return *root;
}

void Destroy(GameObject* object, float delay) {
    if (object) engine().world.destroy(*object, delay);
}

void Destroy(Component* component, float delay) {
    if (!component) return;
    // A Transform stands for its object: destroying it destroys the whole object.
    if (auto* t = dynamic_cast<Transform*>(component))
        engine().world.destroy(t->gameObject(), delay);
    else
        engine().world.destroy(*component, delay);
}

void DontDestroyOnLoad(GameObject& object) { engine().world.keepAcrossLoads(object); }

}  // namespace hound
