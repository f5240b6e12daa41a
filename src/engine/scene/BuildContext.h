#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Status.h"
#include "engine/scene/Field.h"

namespace hound {

class AssetRegistry;
class Component;
class Template;
struct Callback;

// What a scene or template build collects while it reads fields, settled once
// every object exists: references by path, bound operations, templates to check.
struct BuildContext {
    struct PendingRef {
        Handle* slot;
        std::string path;
        RefField field;
        GameObject* root;  // a template's root, or null for the scene's roots
        std::string where;
    };
    struct PendingCallback {
        Callback* callback;
        std::string target;
        std::optional<nlohmann::json> arg;
        GameObject* root;
        std::string where;
    };

    AssetRegistry* assets = nullptr;
    std::vector<GameObject*> sceneRoots;
    std::vector<PendingRef> refs;
    std::vector<PendingCallback> callbacks;
    std::vector<const Template*> templates;  // referenced by fields, to be checked

    // Settles every pending reference and callback; throws LoadError naming the first
    // that does not resolve.
    void resolve();
};

// Reads the fields of one component (or record) from a JSON object. Every key must
// name a field; types are checked. `where` prefixes every error ("object \"A/B\"
// component \"Rigidbody\"").
void readFields(void (*visit)(void*, FieldVisitor&), void* target, const nlohmann::json& object,
                BuildContext& ctx, GameObject* root, const std::string& where,
                const std::vector<std::string>& ignoredKeys = {});

template <class T>
void readFields(T& target, const nlohmann::json& object, BuildContext& ctx, GameObject* root,
                const std::string& where, const std::vector<std::string>& ignoredKeys = {}) {
    readFields([](void* p, FieldVisitor& v) { static_cast<T*>(p)->fields(v); }, &target, object, ctx, root, where,
               ignoredKeys);
}

// The first required reference of `target` that is empty, as its place and what is
// wrong ("field \"HealthImage\": required reference left empty (Image)"); nullopt
// when every required one is filled. Run once a build has settled its references.
std::optional<std::string> emptyRequiredReference(Component& component);

// Writes fields as the dump shows them: references as paths, enums by name,
// single-precision numbers as the shortest decimal that reads back the same.
nlohmann::json writeFields(void (*visit)(void*, FieldVisitor&), void* target);

template <class T>
nlohmann::json writeFields(T& target) {
    return writeFields([](void* p, FieldVisitor& v) { static_cast<T*>(p)->fields(v); }, &target);
}

// The shortest decimal that reads back as the same float, as a JSON number.
nlohmann::json floatJson(float value);

// Turns a JSON argument into a Value of the given type, resolving object paths among
// `roots`.
Result<Value> jsonToValue(const nlohmann::json& j, ValueType type, const std::vector<GameObject*>& roots,
                          GameObject* root);

// "a number", "a string"...: how errors name a JSON value's type.
std::string describeJson(const nlohmann::json& j);

}  // namespace hound
