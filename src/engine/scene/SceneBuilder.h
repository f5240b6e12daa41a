#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/BuildContext.h"

namespace hound {

class GameObject;
class Transform;

// Turns scene-format JSON into objects that are not live yet: no Awake, no scene.
// Every fault throws LoadError naming the file, the object's path, the component
// and the field. The caller owns what was built (`owned`) until it goes live.
class SceneBuilder {
public:
    SceneBuilder(BuildContext& ctx, std::string file) : ctx_(ctx), file_(std::move(file)) {}

    // Builds one object and its subtree under `parent` (null: a root). `root` is the
    // template root that relative paths start from (null: the scene's roots).
    GameObject& build(const nlohmann::json& object, Transform* parent, GameObject* root, const std::string& parentPath);

    std::vector<std::unique_ptr<GameObject>>& owned() { return owned_; }

    // Throws LoadError naming the first component built here whose required reference
    // is left empty. Call once the build's references are resolved.
    void checkRequiredReferences() const;

private:
    GameObject& instantiateTemplate(const nlohmann::json& object, Transform* parent, GameObject* root,
                                    const std::string& parentPath);
    void applyObjectKeys(GameObject& g, const nlohmann::json& object, const std::string& where, bool isInstance);
    void addComponents(GameObject& g, const nlohmann::json& list, GameObject* root, const std::string& path);
    void addChildren(GameObject& g, const nlohmann::json& list, GameObject* root, const std::string& path);

    BuildContext& ctx_;
    std::string file_;
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<std::string> templateStack_;  // template instances being built, against cycles
};

// Parses a JSON file; a syntax error reads "file:line:col: message".
nlohmann::json parseJsonFile(const std::string& file, const std::string& shownName);

// Checks every template that `ctx` met (and those they name) by building each once.
void validateTemplates(BuildContext& ctx);

// Layer names of the project (assets/project.json): "Default" is 0, "Ignore Raycast" 2.
int layerFromJson(const nlohmann::json& j, const std::string& where);

}  // namespace hound
