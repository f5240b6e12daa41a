#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace hound {

// A loaded scene: owns its game objects; `roots` keep the order of the scene file.
class Scene {
public:
    Scene(std::string name, std::string path, int buildIndex)
        : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }

    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    // Engine internals: ownership moves in with `adopt`; roots are kept in order.
    void adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release(GameObject& object);
    void addRoot(GameObject& object, int index = -1);
    void removeRoot(GameObject& object);
    int rootIndex(const GameObject& object) const;
    std::vector<std::unique_ptr<GameObject>> takeAll();

private:
    std::string name_;
    std::string path_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

}  // namespace hound
