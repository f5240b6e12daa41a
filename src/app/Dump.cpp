#include "app/Dump.h"

#include <map>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/Paths.h"
#include "engine/scene/Statics.h"

namespace hound {

using nlohmann::json;

namespace {

json vec3(Vec3 v) { return json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); }

json dumpObject(GameObject& g) {
    json o;
    o["path"] = objectPath(g);
    o["name"] = g.name();
    o["tag"] = g.tag();
    o["layer"] = g.layer();
    o["activeSelf"] = g.activeSelf();
    o["activeInHierarchy"] = g.activeInHierarchy();
    o["position"] = vec3(g.transform().position());
    o["rotation"] = vec3(g.transform().eulerAngles());
    json components = json::object();
    std::map<std::string, int> seen;
    for (const auto& c : g.components()) {
        const std::string& cls = c->classInfo().name;
        int n = seen[cls]++;
        json fields = writeFields(*c);
        json entry = json::object();
        entry["enabled"] = c->enabled();
        for (auto& [k, v] : fields.items()) entry[k] = v;
        components[n == 0 ? cls : cls + "[" + std::to_string(n) + "]"] = std::move(entry);
    }
    o["components"] = std::move(components);
    return o;
}

}  // namespace

json dumpState(Engine& e) {
    json out;
    out["frame"] = e.time.frameCount();
    out["time"] = e.time.gameTime();
    out["realTime"] = e.time.realTime();
    out["timeScale"] = floatJson(e.time.timeScale());
    Audio* audio = e.findSystem<Audio>();
    out["masterVolume"] = floatJson(audio ? audio->masterVolume : 1.0f);
    Scene* scene = e.world.activeScene();
    out["scene"] = scene ? json(scene->name()) : json(nullptr);
    out["statics"] = Statics::dump();
    json store = json::object();
    if (e.hasStore())
        for (auto& [k, v] : e.store().entries()) store[k] = v;
    out["store"] = std::move(store);
    out["unsaved"] = e.hasStore() ? json(e.store().unsavedKeys()) : json::array();
    json objects = json::array();
    for (Scene* s : e.world.loadedScenes())
        for (GameObject* root : s->roots())
            forEachInHierarchy(*root, [&](GameObject& g) { objects.push_back(dumpObject(g)); });
    out["objects"] = std::move(objects);
    out["analytics"] = json::array();
    out["ads"] = json::array();
    out["links"] = json::array();
    out["quit"] = false;
    for (EngineSystem* s : e.systems()) s->dump(out);
    out["log"] = e.log.lines();
    return out;
}

}  // namespace hound
