/*
 * Turns the running engine into one JSON value and writes it out as text. dumpState collects the
 * clocks, statics and store, then walks the hierarchies of the loaded scenes, where dumpObject
 * describes an object and dumpComponent its components. The engine's systems add their own records
 * to the same JSON object near the end, so the order of the steps there matters.
 */
#include "app/Dump.h"

#include <fstream>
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
    // Starting from an empty object makes a component-less object show {} and not null.
    json components = json::object();
    std::vector<std::string> keys = componentKeys(g);
    // Keys and components are paired by index, so componentKeys must keep one key per component in
    // the order of components().
    for (std::size_t i = 0; i < keys.size(); ++i) components[keys[i]] = dumpComponent(*g.components()[i]);
    o["components"] = std::move(components);
    return o;
}

}  // namespace

bool writeDump(Engine& engine, const std::filesystem::path& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << dumpState(engine).dump(1) << "\n";
    // Closing flushes what is still buffered, so a late write error, like a failed open, shows in
    // the test below.
    out.close();
    if (out) return true;
    error = "cannot write the dump to " + file.string();
    return false;
}

json dumpComponent(Component& c) {
    json entry = json::object();
    entry["enabled"] = c.enabled();
    json fields = writeFields(c);
    for (auto& [k, v] : fields.items()) entry[k] = std::move(v);
    return entry;
}

std::vector<std::string> componentKeys(const GameObject& g) {
    std::vector<std::string> keys;
    std::map<std::string, int> seen;
    for (const auto& c : g.components()) {
        const std::string& cls = c->classInfo().name;
        // n counts the earlier components of this class: three of a class Foo become Foo, Foo[1]
        // and Foo[2].
        int n = seen[cls]++;
        keys.push_back(n == 0 ? cls : cls + "[" + std::to_string(n) + "]");
    }
    return keys;
}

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
    // Defaults for keys that no system may write. They must be set before the systems dump, or
    // they would wipe what those recorded.
    out["analytics"] = json::array();
    out["ads"] = json::array();
    out["links"] = json::array();
    out["quit"] = false;
    for (EngineSystem* s : e.systems()) s->dump(out);
    out["log"] = e.log.lines();
    return out;
}

}  // namespace hound
