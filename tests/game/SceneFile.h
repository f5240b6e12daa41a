#pragma once
// The committed gameplay scene as its file lays it out: a level's objects with their
// places within the level, and the height of a level's ground read from its
// terrain's height field.
#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"

namespace hound::test {

using nlohmann::json;

inline const json& gameplaySceneFile() {
    static const json scene = [] {
        std::ifstream file(std::string(HOUND_SOURCE_DIR) + "/assets/scenes/DogLevelsALL.json");
        return json::parse(file);
    }();
    return scene;
}

inline const json& childNamed(const json& node, std::string_view name) {
    for (const json& c : node["children"])
        if (c["name"] == name) return c;
    throw std::runtime_error("no child " + std::string(name) + " of " + node["name"].get<std::string>());
}

// The fifteen levels, in order.
inline const json& levelsOfScene() {
    for (const json& o : gameplaySceneFile()["objects"])
        if (o["name"] == "Levels") return o["children"];
    throw std::runtime_error("the gameplay scene has no Levels");
}

inline const json& levelInScene(int n) { return levelsOfScene().at(static_cast<std::size_t>(n - 1)); }

inline const json* componentOf(const json& node, std::string_view type) {
    if (node.contains("components"))
        for (const json& c : node["components"])
            if (c["type"] == type) return &c;
    return nullptr;
}

// An object of the scene file with its position within the level (the level's own
// objects and their groups sit at the origin, unturned).
struct Placed {
    std::string name;
    Vec3 at;
    const json* node;
};

inline void collectPlaced(const json& node, Vec3 parent, std::vector<Placed>& out) {
    Vec3 at = parent;
    if (node.contains("position")) at += Vec3(node["position"][0], node["position"][1], node["position"][2]);
    out.push_back({node["name"], at, &node});
    if (node.contains("children"))
        for (const json& child : node["children"]) collectPlaced(child, at, out);
}

// The height of level `n`'s ground at (x, z), from its terrain's height field
// between the four samples round the place.
inline float groundHeight(int n, float x, float z) {
    const json& ground = childNamed(childNamed(levelInScene(n), "Environment"), "Ground");
    const json& terrain = *componentOf(ground, "TerrainCollider");
    std::ifstream file(std::string(HOUND_SOURCE_DIR) + "/assets/" + terrain["heightField"].get<std::string>());
    const json field = json::parse(file);
    const int nx = field["samplesX"], nz = field["samplesZ"];
    const Vec3 size(terrain["size"][0], terrain["size"][1], terrain["size"][2]);
    const Vec3 origin(ground["position"][0], ground["position"][1], ground["position"][2]);
    const float u = (x - origin.x) / size.x * static_cast<float>(nx - 1);
    const float v = (z - origin.z) / size.z * static_cast<float>(nz - 1);
    const int i = std::clamp(static_cast<int>(u), 0, nx - 2), j = std::clamp(static_cast<int>(v), 0, nz - 2);
    auto at = [&](int a, int b) { return field["heights"][static_cast<std::size_t>(b * nx + a)].get<float>(); };
    const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
    const float near = at(i, j) * (1 - fu) + at(i + 1, j) * fu, far = at(i, j + 1) * (1 - fu) + at(i + 1, j + 1) * fu;
    return origin.y + (near * (1 - fv) + far * fv) * size.y;
}

}  // namespace hound::test
