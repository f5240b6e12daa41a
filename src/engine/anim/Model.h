#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Color.h"
#include "engine/core/math.h"
#include "engine/scene/Asset.h"

namespace hound {

// A glTF 2.0 binary model (.glb): the engine's one model format, for meshes,
// skeletons, skins and clips alike. Data are in engine space: glTF is
// right-handed with -X to the model's right, ours left-handed with +X right, so X
// is negated on load (positions, normals, rotations and matrices alike); +Y up
// and +Z forward are shared.
class Model final : public AssetBase {
public:
    static const AssetKind kAssetKind;

    // A node of a model's hierarchy: a bone, a mesh's place, a camera's path...
    struct Node {
        std::string name;  // unique among its siblings; "." stands for the instance's own object
        std::string path;  // names from the model's root joined by "/": what clips target
        int parent = -1;   // an earlier node, or -1 for a root
        // Rest pose relative to the parent: metres, a unit rotation, factors.
        Vec3 position{0, 0, 0};
        Quat rotation = kIdentity;
        Vec3 scale{1, 1, 1};
        int mesh = -1;  // index into meshes, or -1
        int skin = -1;  // index into skins when the mesh is skinned, or -1
    };

    // One draw's worth of triangles. Every attribute array is empty or has one entry
    // per position.
    struct Primitive {
        std::vector<Vec3> positions;  // metres, in the node's space
        std::vector<Vec3> normals;    // unit length
        std::vector<Vec2> uvs;        // (0, 0) is the image's top-left corner
        std::vector<Vec4> colors;     // linear RGBA 0..1
        std::vector<std::array<std::uint16_t, 4>> joints;  // indices into the skin's joints
        std::vector<Vec4> weights;    // summing to 1 where joints are given
        // Three per triangle. A triangle's front is the side cross(b - a, c - a) points
        // to: seen from the front, a, b, c run clockwise (as the renderer takes them).
        std::vector<std::uint32_t> indices;
        int material = -1;  // index into materials, or -1 for plain white
    };

    struct Mesh {
        std::string name;
        std::vector<Primitive> primitives;
    };

    struct Material {
        std::string name;
        Color baseColor;            // linear, multiplied with the texture and the vertex colour
        int baseColorTexture = -1;  // index into images, or -1
        bool doubleSided = false;
        bool blend = false;  // alpha-blended rather than opaque
    };

    // A decoded image, 8 bits per channel, rows from the top.
    struct Image {
        std::string name;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;  // width * height * 4
    };

    // The most joints a skin may bind: the renderer's bone palette.
    static constexpr int kMaxJoints = 64;

    // The joints a skinned mesh is bound to.
    struct Skin {
        std::string name;
        std::vector<int> joints;        // node indices
        std::vector<Mat4> inverseBind;  // one per joint: from the model's space into the joint's at rest
    };

    // Reads a .glb; throws LoadError naming `shownName` and what is wrong. A buffer or
    // an image kept in a file of its own is read from `dir` (the model's folder) and
    // must lie inside `root`, the assets folder; with no root the model must hold all
    // its data. Limits (a load error beyond them): 2^24 numbers per accessor, nodes
    // nested 100 deep, JSON nested 64 deep, 256 MB per file of its own.
    static std::unique_ptr<Model> load(const std::filesystem::path& file, std::string_view shownName,
                                       const std::filesystem::path& root);
    static std::unique_ptr<Model> parse(std::span<const std::uint8_t> bytes, std::string_view shownName,
                                        const std::filesystem::path& dir = {}, const std::filesystem::path& root = {});

    // Parents come before their children.
    std::vector<Node> nodes;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Image> images;
    std::vector<Skin> skins;
    std::vector<AnimationClip> clips;

    const AnimationClip* findClip(std::string_view name) const;
    int findNode(std::string_view path) const;  // -1 when absent
    // "idle, walk, run": for messages.
    std::string clipNames() const;
};

}  // namespace hound
