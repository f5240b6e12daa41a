/*
 * Turns the bytes of a binary glTF file (.glb) into a Model: images, materials, meshes, a flat
 * list of nodes, skins and animation clips. Model::load() reads the file and Model::parse() does
 * the rest, first measuring how deep the JSON nests, then letting tinygltf parse it with callbacks
 * that limit which files it may read and how it decodes images. A Builder then copies the parsed
 * data into our types, piece by piece in an order where later pieces refer to earlier ones, and
 * takes the numbers from the binary buffers through a Reader that checks bounds. Positions,
 * rotations and matrices have X negated on the way. Faults found along the way are thrown as
 * LoadErrors that begin with the model's shown name.
 */
#include "engine/anim/Model.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

#include "engine/core/Engine.h"
#include "engine/scene/LoadError.h"

namespace hound {

namespace tg = tinygltf;

namespace {

// --- glTF space into ours: X is negated ------------------------------------------------

Vec3 mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring across the YZ plane turns a rotation about (x, y, z) into one about (x, -y, -z).
Quat mirrored(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }
// s is its own inverse, so s * m * s is the same transform expressed in mirrored coordinates. A
// translation by (2, 0, 0) becomes one by (-2, 0, 0), while a plain scale comes out unchanged.
// Multiplying on one side alone would leave a reflection in the result.
Mat4 mirrored(const Mat4& m) {
    const Mat4 s = glm::scale(Mat4(1), Vec3(-1, 1, 1));
    return s * m * s;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// --- limits --------------------------------------------------------------------------------

// What a model may hold. Models of the game hold some thousands of vertices and a few
// dozen bones; the limits stop a damaged or hostile file long before it could make
// the loader allocate without bound or recurse off the stack.
constexpr std::size_t kMaxValues = std::size_t{1} << 24;    // numbers per accessor: 64 MB of floats
// A root counts as depth 1, so a chain of 100 nodes loads and the 101st is refused.
constexpr int kMaxNodeDepth = 100;                          // nodes nested in nodes
constexpr int kMaxJsonDepth = 64;                           // arrays and objects nested in the JSON chunk
// 256 << 20 is 268435456 bytes.
constexpr std::uintmax_t kMaxExternalFile = std::uintmax_t{256} << 20;  // bytes of a buffer or image file

// --- accessors ---------------------------------------------------------------------------

class Reader {
public:
    // Holds a reference to the parsed glTF, which must outlive the Reader.
    Reader(const tg::Model& gltf, std::string shown) : gltf_(gltf), shown_(std::move(shown)) {}

    // Shared with Builder, whose own fail() forwards here, so messages from both have the same
    // form.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw LoadError(shown_ + ": " + where + ": " + what);
    }

    // Checks the index before use; -1, which tinygltf uses for an absent accessor, is refused like
    // one past the end.
    const tg::Accessor& accessor(int index, const std::string& where) const {
        if (index < 0 || index >= static_cast<int>(gltf_.accessors.size()))
            fail(where, "no accessor " + std::to_string(index));
        const tg::Accessor& a = gltf_.accessors[static_cast<std::size_t>(index)];
        // A sparse accessor stores replacements for some of its elements elsewhere; the plain
        // reading done here would miss them.
        if (a.sparse.isSparse) fail(where, "sparse accessors are not supported");
        return a;
    }

    // The accessor's elements as floats, `components` per element; normalized
    // integers become 0..1 (or -1..1), plain integers their value.
    std::vector<float> floats(int index, int components, const std::string& where) const {
        // Order matters below: the component count is compared with what the caller expects,
        // checkedSpan() tests the size and the bounds, and only then is memory allocated for a
        // count that came from the file.
        const tg::Accessor& a = accessor(index, where);
        int n = tg::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        if (n != components)
            fail(where, "expected " + std::to_string(components) + " components per element, got " + std::to_string(n));
        const Span span = checkedSpan(a, where);
        // Starting from zeros gives the right result for an accessor without a buffer view, for
        // which forEachComponent() calls nothing.
        std::vector<float> out(a.count * static_cast<std::size_t>(components), 0.0f);
        forEachComponent(a, span, [&](std::size_t i, const unsigned char* p) { out[i] = toFloat(a, p); });
        return out;
    }

    // The counterpart of floats() for vertex indices and joint numbers. Bytes, shorts and ints are
    // all widened to 32 bits; signed and floating types are refused rather than converted.
    std::vector<std::uint32_t> integers(int index, int components, const std::string& where) const {
        const tg::Accessor& a = accessor(index, where);
        int n = tg::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        if (n != components)
            fail(where, "expected " + std::to_string(components) + " components per element, got " + std::to_string(n));
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            fail(where, "expected unsigned integers");
        const Span span = checkedSpan(a, where);
        std::vector<std::uint32_t> out(a.count * static_cast<std::size_t>(components), 0);
        forEachComponent(a, span, [&](std::size_t i, const unsigned char* p) {
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *p; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: out[i] = load<std::uint16_t>(p); break;
                // The test above leaves unsigned int as the one type that can reach the default.
                default: out[i] = load<std::uint32_t>(p); break;
            }
        });
        return out;
    }

    // Lets a caller compare element counts without reading the elements.
    std::size_t count(int index, const std::string& where) const { return accessor(index, where).count; }

private:
    template <class T>
    static T load(const unsigned char* p) {
        T v;
        // Copied byte by byte because an element need not lie at an address aligned for T; reading
        // through a cast pointer would be undefined there.
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    // Converts one component. Normalized integers are divided by the largest value of their type,
    // so an unsigned byte of 51 gives 0.2; other integers keep their value, and 51 stays 51.
    static float toFloat(const tg::Accessor& a, const unsigned char* p) {
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: return load<float>(p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return a.normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                float v = static_cast<float>(load<std::uint16_t>(p));
                return a.normalized ? v / 65535.0f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                float v = static_cast<float>(load<std::int8_t>(p));
                // The signed range reaches one further below zero than above: -128 / 127 is about
                // -1.008, and the max() brings it back to -1.
                return a.normalized ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                float v = static_cast<float>(load<std::int16_t>(p));
                return a.normalized ? std::max(v / 32767.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return static_cast<float>(load<std::uint32_t>(p));
            default: return 0.0f;
        }
    }

    // Where an accessor's elements lie: `data` is null for an accessor without a
    // buffer view, whose elements are all zeros.
    struct Span {
        const unsigned char* data = nullptr;
        // Bytes from the start of one element to the start of the next; larger than the element
        // when attributes are interleaved.
        std::size_t stride = 0;
        int componentSize = 0;
        int components = 0;
    };

    // Checks, before anything is allocated or read, that the accessor holds at most
    // kMaxValues numbers and that every byte it reads lies inside its buffer view and
    // the view inside its buffer. The sums are checked for overflow: offsets near 2^64
    // would otherwise wrap round into a bound that passes.
    Span checkedSpan(const tg::Accessor& a, const std::string& where) const {
        Span span;
        span.componentSize = tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        span.components = tg::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        // tinygltf answers -1 for a type it does not know. Cast to an unsigned size, that would
        // become an enormous number in the sums below.
        if (span.componentSize <= 0 || span.components <= 0) fail(where, "unknown component type");
        std::size_t values = 0;
        // Caps the numbers, not the elements: with a limit of 16777216, an accessor of
        // three-component vectors may have up to 5592405 elements. An overflowing product counts
        // as too many.
        if (__builtin_mul_overflow(a.count, static_cast<std::size_t>(span.components), &values) || values > kMaxValues)
            fail(where, "the accessor holds " + std::to_string(a.count) + " elements of " + std::to_string(span.components) +
                            " numbers; a model's accessors hold at most " + std::to_string(kMaxValues) + " numbers");
        // No buffer view means elements of zero. The null data tells forEachComponent() so, and
        // the count has already been limited above.
        if (a.bufferView < 0) return span;
        if (a.bufferView >= static_cast<int>(gltf_.bufferViews.size())) fail(where, "no buffer view " + std::to_string(a.bufferView));
        const tg::BufferView& view = gltf_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(gltf_.buffers.size())) fail(where, "no buffer " + std::to_string(view.buffer));
        const std::vector<unsigned char>& data = gltf_.buffers[static_cast<std::size_t>(view.buffer)].data;
        // ByteStride() gives the view's own stride, or the element size when the view states none
        // and the elements are packed.
        int stride = a.ByteStride(view);
        if (stride <= 0) fail(where, "bad byte stride");
        span.stride = static_cast<std::size_t>(stride);
        const std::size_t elementSize = static_cast<std::size_t>(span.componentSize) * static_cast<std::size_t>(span.components);
        std::size_t viewEnd = 0, end = 0;
        // Settles first that the view lies in its buffer; the test after it then only has to keep
        // the accessor inside the view.
        bool fits = !__builtin_add_overflow(view.byteOffset, view.byteLength, &viewEnd) && viewEnd <= data.size();
        // Without elements there is no last one, and count - 1 would wrap round to a huge number.
        if (fits && a.count > 0) {
            // The last element starts (count - 1) strides after the accessor's offset.
            std::size_t last = 0;
            // The last element needs its own bytes but not a whole stride. Ten elements of 12
            // bytes, at stride 16 and offset 4, end at 9 * 16 + 4 + 12 = 160, so a view of 160
            // bytes is long enough though ten full strides would ask for 164.
            fits = !__builtin_mul_overflow(span.stride, a.count - 1, &last) &&
                   !__builtin_add_overflow(last, a.byteOffset, &end) && !__builtin_add_overflow(end, elementSize, &end) &&
                   end <= view.byteLength;
        }
        if (!fits) fail(where, "the accessor reaches past the end of its buffer");
        span.data = data.data() + view.byteOffset + a.byteOffset;
        return span;
    }

    // Calls f(flat component index, bytes) for every component of a checked span.
    template <class F>
    void forEachComponent(const tg::Accessor& a, const Span& span, F&& f) const {
        // The caller's buffer keeps the zeros it was filled with.
        if (!span.data) return;
        const auto components = static_cast<std::size_t>(span.components);
        const auto componentSize = static_cast<std::size_t>(span.componentSize);
        for (std::size_t e = 0; e < a.count; ++e) {
            const unsigned char* base = span.data + e * span.stride;
            // The flat index leaves out the gaps that the stride makes. Component 1 of element 2
            // in a three-component accessor is number 7, read from 2 * stride + componentSize
            // bytes into the data.
            for (std::size_t c = 0; c < components; ++c) f(e * components + c, base + c * componentSize);
        }
    }

    const tg::Model& gltf_;
    std::string shown_;
};

// --- the pieces of a model -------------------------------------------------------------

class Builder {
public:
    // Copies the shown name, but refers to the parsed glTF, which must stay alive until build()
    // returns.
    Builder(const tg::Model& gltf, std::string_view shown) : gltf_(gltf), shown_(shown), read_(gltf, shown_) {}

    // The order is fixed by what each step looks up: materials check their image, primitives their
    // material, nodes their mesh, and skins and clips need ours_, which nodes() fills. The model
    // is moved out at the end, so a Builder builds once.
    std::unique_ptr<Model> build() {
        model_ = std::make_unique<Model>();
        images();
        materials();
        meshes();
        nodes();
        skins();
        clips();
        return std::move(model_);
    }

private:
    [[noreturn]] void fail(const std::string& where, const std::string& what) const { read_.fail(where, what); }

    // Makes one image per glTF image in the same order, so a glTF image index is also an index
    // into model_->images.
    void images() {
        for (std::size_t i = 0; i < gltf_.images.size(); ++i) {
            const tg::Image& src = gltf_.images[i];
            std::string where = "image " + inQuotes(src.name.empty() ? std::to_string(i) : src.name);
            Model::Image img;
            img.name = src.name;
            img.width = src.width;
            img.height = src.height;
            int comp = src.component, bytes = src.bits / 8;
            // Negative sizes count as 0 here; cast directly they would turn into huge unsigned
            // numbers.
            std::size_t pixels = static_cast<std::size_t>(std::max(0, src.width)) * static_cast<std::size_t>(std::max(0, src.height));
            // Requires 1 to 4 channels of 8 or 16 bits and enough bytes for each pixel, since the
            // loop below indexes src.image without further tests.
            if (comp < 1 || comp > 4 || (bytes != 1 && bytes != 2) ||
                src.image.size() < pixels * static_cast<std::size_t>(comp * bytes))
                fail(where, "could not be decoded");
            img.rgba.resize(pixels * 4);
            for (std::size_t p = 0; p < pixels; ++p) {
                // 16-bit channels keep their high byte (little-endian: the second).
                auto channel = [&](int c) {
                    // Skips whole pixels, then channels, then goes to the last byte of the
                    // channel. For 16-bit RGB, channel 1 of pixel 2 lies at (2 * 3 + 1) * 2 + 1 =
                    // byte 15; for 8-bit data the last term is 0.
                    return src.image[(p * static_cast<std::size_t>(comp) + static_cast<std::size_t>(c)) * static_cast<std::size_t>(bytes) +
                                     static_cast<std::size_t>(bytes - 1)];
                };
                std::uint8_t r = channel(0);
                // Images of one or two channels are grey, so green and blue repeat the first
                // channel.
                std::uint8_t g = comp >= 3 ? channel(1) : r;
                std::uint8_t b = comp >= 3 ? channel(2) : r;
                // With two channels the second is alpha; with one or three there is none, and the
                // pixel is opaque.
                std::uint8_t a = comp == 4 ? channel(3) : comp == 2 ? channel(1) : 255;
                std::uint8_t* out = &img.rgba[p * 4];
                out[0] = r;
                out[1] = g;
                out[2] = b;
                out[3] = a;
            }
            model_->images.push_back(std::move(img));
        }
    }

    // Keeps the order of the glTF materials, so primitives can use their material index unchanged.
    void materials() {
        for (std::size_t i = 0; i < gltf_.materials.size(); ++i) {
            const tg::Material& src = gltf_.materials[i];
            std::string where = "material " + inQuotes(src.name.empty() ? std::to_string(i) : src.name);
            Model::Material m;
            m.name = src.name;
            const auto& f = src.pbrMetallicRoughness.baseColorFactor;
            // Anything but four values leaves the default colour of Model::Material.
            if (f.size() == 4)
                m.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                               static_cast<float>(f[3])};
            int tex = src.pbrMetallicRoughness.baseColorTexture.index;
            if (tex >= 0) {
                if (tex >= static_cast<int>(gltf_.textures.size())) fail(where, "no texture " + std::to_string(tex));
                // A glTF texture is one step between material and image. The model stores the
                // image index itself, and so drops the texture.
                int source = gltf_.textures[static_cast<std::size_t>(tex)].source;
                if (source < 0 || source >= static_cast<int>(model_->images.size()))
                    fail(where, "texture " + std::to_string(tex) + " has no image");
                m.baseColorTexture = source;
            }
            m.doubleSided = src.doubleSided;
            // Only the mode "BLEND" turns blending on; "OPAQUE" and "MASK" both leave it off.
            m.blend = src.alphaMode == "BLEND";
            model_->materials.push_back(std::move(m));
        }
    }

    // Also one to one and in order, since nodes refer to meshes by the glTF index.
    void meshes() {
        for (std::size_t i = 0; i < gltf_.meshes.size(); ++i) {
            const tg::Mesh& src = gltf_.meshes[i];
            Model::Mesh mesh;
            mesh.name = src.name;
            for (std::size_t p = 0; p < src.primitives.size(); ++p) {
                std::string where = "mesh " + inQuotes(src.name.empty() ? std::to_string(i) : src.name) + " primitive " +
                                    std::to_string(p);
                mesh.primitives.push_back(primitive(src.primitives[p], where));
            }
            model_->meshes.push_back(std::move(mesh));
        }
    }

    // Unpacks one primitive into separate arrays per attribute. POSITION is required and sets the
    // vertex count n; the other attributes may be absent, and then their arrays stay empty.
    Model::Primitive primitive(const tg::Primitive& src, const std::string& where) {
        // tinygltf leaves the mode at -1 when none was set, and that is read as triangles.
        if (src.mode != TINYGLTF_MODE_TRIANGLES && src.mode != -1) fail(where, "only triangles are supported");
        // Gives the accessor index of an attribute, or -1 when the primitive lacks it.
        auto attribute = [&](const char* name) {
            auto it = src.attributes.find(name);
            return it == src.attributes.end() ? -1 : it->second;
        };
        Model::Primitive out;
        int position = attribute("POSITION");
        if (position < 0) fail(where, "no POSITION");
        std::vector<float> pos = read_.floats(position, 3, where + " POSITION");
        std::size_t n = pos.size() / 3;
        for (std::size_t v = 0; v < n; ++v) out.positions.push_back(mirrored(Vec3(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2])));

        auto sameCount = [&](int accessor, const char* name) {
            // Asked before the attribute's own loop, which runs to n and would otherwise read past
            // the end of a shorter array.
            if (read_.count(accessor, where) != n) fail(where, std::string(name) + ": one per position expected");
        };
        if (int a = attribute("NORMAL"); a >= 0) {
            sameCount(a, "NORMAL");
            std::vector<float> f = read_.floats(a, 3, where + " NORMAL");
            // Normals are directions and take the same negation of X as the positions, so they
            // still stand on their mirrored surface.
            for (std::size_t v = 0; v < n; ++v) out.normals.push_back(mirrored(Vec3(f[v * 3], f[v * 3 + 1], f[v * 3 + 2])));
        }
        if (int a = attribute("TEXCOORD_0"); a >= 0) {
            sameCount(a, "TEXCOORD_0");
            std::vector<float> f = read_.floats(a, 2, where + " TEXCOORD_0");
            // Texture coordinates lie in the image, not in space, and are not mirrored.
            for (std::size_t v = 0; v < n; ++v) out.uvs.emplace_back(f[v * 2], f[v * 2 + 1]);
        }
        if (int a = attribute("COLOR_0"); a >= 0) {
            sameCount(a, "COLOR_0");
            // COLOR_0 may have three or four components, so the accessor is asked which before
            // floats() is told what to expect. Three get an alpha of 1.
            int comps = tg::GetNumComponentsInType(static_cast<std::uint32_t>(read_.accessor(a, where).type));
            if (comps != 3 && comps != 4) fail(where, "COLOR_0: expected 3 or 4 components");
            std::vector<float> f = read_.floats(a, comps, where + " COLOR_0");
            for (std::size_t v = 0; v < n; ++v) {
                const float* c = &f[v * static_cast<std::size_t>(comps)];
                out.colors.emplace_back(c[0], c[1], c[2], comps == 4 ? c[3] : 1.0f);
            }
        }
        int joints = attribute("JOINTS_0"), weights = attribute("WEIGHTS_0");
        // Joint numbers mean nothing without weights, nor weights without joints, so one of them
        // alone is refused.
        if ((joints >= 0) != (weights >= 0)) fail(where, "JOINTS_0 and WEIGHTS_0 come together");
        if (joints >= 0) {
            sameCount(joints, "JOINTS_0");
            sameCount(weights, "WEIGHTS_0");
            std::vector<std::uint32_t> j = read_.integers(joints, 4, where + " JOINTS_0");
            std::vector<float> w = read_.floats(weights, 4, where + " WEIGHTS_0");
            for (std::size_t v = 0; v < n; ++v) {
                std::array<std::uint16_t, 4> ids{};
                for (int k = 0; k < 4; ++k) {
                    std::uint32_t id = j[v * 4 + static_cast<std::size_t>(k)];
                    // The model keeps joint numbers in 16 bits. A larger one would be cut to
                    // another, valid-looking joint: 65537 would become 1. Whether the number
                    // exists in the skin is checked at the end of skins(), when the skin is known.
                    if (id > 0xffff) fail(where, "JOINTS_0: joint index out of range");
                    ids[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(id);
                }
                out.joints.push_back(ids);
                out.weights.emplace_back(w[v * 4], w[v * 4 + 1], w[v * 4 + 2], w[v * 4 + 3]);
            }
        }
        if (src.indices >= 0) {
            out.indices = read_.integers(src.indices, 1, where + " indices");
        } else {
            // A primitive without indices uses its vertices in order, so it gets 0, 1, 2 and so
            // on, and whoever uses the model always has an index list.
            out.indices.resize(n);
            for (std::size_t v = 0; v < n; ++v) out.indices[v] = static_cast<std::uint32_t>(v);
        }
        // Must come before the swap below, which takes three indices at a time and would run past
        // the end with 7.
        if (out.indices.size() % 3 != 0) fail(where, "indices: not a whole number of triangles");
        // glTF's fronts run counter-clockwise in its right-handed space; mirrored into
        // ours they would run clockwise seen from the back, so each triangle turns over.
        for (std::size_t t = 0; t < out.indices.size(); t += 3) std::swap(out.indices[t + 1], out.indices[t + 2]);
        // Ensures that whoever follows an index lands on an existing vertex. A primitive with no
        // positions can have no indices either.
        for (std::uint32_t idx : out.indices)
            if (idx >= n) fail(where, "indices: vertex " + std::to_string(idx) + " out of range");
        // -1 passes and is stored: it stands for no material.
        if (src.material >= static_cast<int>(model_->materials.size())) fail(where, "no material " + std::to_string(src.material));
        out.material = src.material;
        return out;
    }

    // Nodes of the default scene, depth first, so that parents come before children.
    void nodes() {
        std::vector<int> roots;
        if (!gltf_.scenes.empty()) {
            // A file may hold scenes and name no default; the first one is taken then.
            int scene = gltf_.defaultScene >= 0 ? gltf_.defaultScene : 0;
            if (scene >= static_cast<int>(gltf_.scenes.size())) fail("scene", "no scene " + std::to_string(scene));
            roots = gltf_.scenes[static_cast<std::size_t>(scene)].nodes;
        } else {
            // Without scenes the roots are the nodes that no other node names as a child. Child
            // numbers out of range are passed over here and refused by node() if the walk reaches
            // them. Two nodes naming each other leave no root between them, so neither is loaded.
            std::vector<bool> isChild(gltf_.nodes.size(), false);
            for (const tg::Node& n : gltf_.nodes)
                for (int c : n.children)
                    if (c >= 0 && c < static_cast<int>(isChild.size())) isChild[static_cast<std::size_t>(c)] = true;
            for (std::size_t i = 0; i < gltf_.nodes.size(); ++i)
                if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
        // -1 marks a node not visited. node() uses it to notice a second visit, and ourNode() to
        // refuse nodes outside the scene.
        ours_.assign(gltf_.nodes.size(), -1);
        // Depth first by a stack of our own, not by recursion: a chain of nodes as long
        // as the file can hold must not run off the stack before the depth is refused.
        struct Pending {
            int index;
            int parent;  // ours, or -1
            int depth;   // 1 for a root
        };
        std::vector<Pending> todo;
        // Pushed in reverse, so that the first root is popped first: for roots 3 and 7 the stack
        // has 3 on top, and everything under 3 is added before 7.
        for (auto r = roots.rbegin(); r != roots.rend(); ++r) todo.push_back({*r, -1, 1});
        while (!todo.empty()) {
            const Pending at = todo.back();
            todo.pop_back();
            // Also what ends the loop on a bad graph: a node reached again, as in a cycle, makes
            // node() throw. It checks the index as well, so it must run before the children are
            // looked up with it.
            const int ours = node(at.index, at.parent, at.depth);
            const std::vector<int>& children = gltf_.nodes[static_cast<std::size_t>(at.index)].children;
            // Each child carries its parent's index among ours, which is known because the parent
            // has just been added.
            for (auto c = children.rbegin(); c != children.rend(); ++c) todo.push_back({*c, ours, at.depth + 1});
        }
    }

    // Adds one node under `parent` (ours, or -1) and returns its index among ours.
    int node(int index, int parent, int depth) {
        if (index < 0 || index >= static_cast<int>(gltf_.nodes.size())) fail("nodes", "no node " + std::to_string(index));
        const tg::Node& src = gltf_.nodes[static_cast<std::size_t>(index)];
        // An unnamed node gets a name from its glTF number, such as "node5", because paths are
        // built from names.
        std::string name = src.name.empty() ? "node" + std::to_string(index) : src.name;
        std::string where = "node " + inQuotes(name);
        if (ours_[static_cast<std::size_t>(index)] >= 0) fail(where, "the node has two parents (or is its own ancestor)");
        if (depth > kMaxNodeDepth)
            fail(where, "nested " + std::to_string(depth) + " deep; a model's nodes nest at most " +
                            std::to_string(kMaxNodeDepth) + " deep");
        // "/" separates the parts of a path, so a name that held one would read as two nodes.
        if (name.find('/') != std::string::npos) fail(where, "a node's name cannot hold \"/\"");
        if (name == "." && parent >= 0) fail(where, "only a root node can stand for the object itself (\".\")");
        // emplace() fails when the pair is already there. Siblings must differ because their paths
        // differ in nothing but the name; under different parents a name may repeat.
        if (!names_.emplace(parent, name).second)
            fail(where, "two nodes of that name under " +
                            (parent < 0 ? std::string("the root") : inQuotes(model_->nodes[static_cast<std::size_t>(parent)].path)));

        Model::Node n;
        n.name = name;
        n.parent = parent;
        const std::string& parentPath = parent < 0 ? std::string() : model_->nodes[static_cast<std::size_t>(parent)].path;
        // A root's path is its name, and a child adds its own: "Fox", then "Fox/Leg". A root
        // called "." is left out of the paths below it, so there the child is just "Leg".
        n.path = parentPath.empty() || parentPath == "." ? name : parentPath + "/" + name;
        if (src.matrix.size() == 16) {
            Mat4 m;
            // glTF lists a matrix column by column, as glm stores it: value 12 goes to m[3][0],
            // the X of the translation.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(src.matrix[static_cast<std::size_t>(c * 4 + r)]);
            // Mirrored before it is taken apart, so that position, rotation and scale come out in
            // our space and need no sign changes of their own.
            m = mirrored(m);
            Vec3 skew;
            Vec4 perspective;
            // Fails on a matrix that cannot be inverted, such as one that scales an axis to 0.
            if (!glm::decompose(m, n.scale, n.rotation, n.position, skew, perspective))
                fail(where, "its matrix is not a placement");
            n.rotation = glm::normalize(n.rotation);
        } else {
            if (src.translation.size() == 3)
                n.position = mirrored(Vec3(static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                                           static_cast<float>(src.translation[2])));
            // glTF writes a rotation as x, y, z, w, while the Quat constructor takes w first,
            // hence element 3 at the front.
            if (src.rotation.size() == 4)
                n.rotation = glm::normalize(mirrored(Quat(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                                                          static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]))));
            // A scale acts along the node's own axes and is the same on both sides of the mirror,
            // so it is copied as it is.
            if (src.scale.size() == 3)
                n.scale = Vec3(static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2]));
        }
        if (src.mesh >= static_cast<int>(model_->meshes.size())) fail(where, "no mesh " + std::to_string(src.mesh));
        n.mesh = src.mesh;
        // Compared with the glTF's skins because ours are not built yet. skins() keeps their
        // order, so the number stays right.
        if (src.skin >= static_cast<int>(gltf_.skins.size())) fail(where, "no skin " + std::to_string(src.skin));
        n.skin = src.skin;
        // A body bound to bones but placed without its skin would stand stiff in its rest pose.
        if (n.mesh >= 0 && n.skin < 0) {
            const Model::Mesh& mesh = model_->meshes[static_cast<std::size_t>(n.mesh)];
            for (const Model::Primitive& p : mesh.primitives)
                if (!p.joints.empty())
                    fail(where, "its mesh " + inQuotes(mesh.name) + " is bound to joints (JOINTS_0) but the node names no skin");
        }
        // Taken before the push, it is the index the node is about to get. A parent is stored
        // before its children, so its index is always the smaller one.
        int ours = static_cast<int>(model_->nodes.size());
        ours_[static_cast<std::size_t>(index)] = ours;
        model_->nodes.push_back(std::move(n));
        return ours;
    }

    // A sampler input's times, shared by every channel keyed on the same accessor.
    std::shared_ptr<const std::vector<float>> keyTimes(int accessor, const std::string& where) {
        // Channels of one clip, or of several, often share their times; the vector is read and
        // checked once and then shared.
        if (auto it = times_.find(accessor); it != times_.end()) return it->second;
        auto times = std::make_shared<std::vector<float>>(read_.floats(accessor, 1, where + " input"));
        // At least one key must exist, since clips() takes the last one as the channel's end.
        if (times->empty()) fail(where, "no keys");
        for (std::size_t k = 0; k < times->size(); ++k) {
            // A time that is not a number compares false both ways and would pass an
            // ordering test; sampling would then search past the keys every frame.
            if (!std::isfinite((*times)[k])) fail(where, "key time " + std::to_string(k) + " is not a finite number");
            // Equal times are allowed, so 0, 1, 1, 2 passes and 0, 2, 1 does not.
            if (k > 0 && (*times)[k] < (*times)[k - 1]) fail(where, "key times go backwards");
        }
        // Stored only after the checks, so a hit in the map needs no second look.
        times_.emplace(accessor, times);
        return times;
    }

    // Translates a glTF node number into ours for skins and clips. A node can exist in the file
    // and still have no number of ours, when the chosen scene does not reach it.
    int ourNode(int gltfIndex, const std::string& where) const {
        if (gltfIndex < 0 || gltfIndex >= static_cast<int>(ours_.size()) || ours_[static_cast<std::size_t>(gltfIndex)] < 0)
            fail(where, "node " + std::to_string(gltfIndex) + " is not in the model's scene");
        return ours_[static_cast<std::size_t>(gltfIndex)];
    }

    // Runs after nodes(), because joints are stored as indices into our nodes.
    void skins() {
        for (std::size_t i = 0; i < gltf_.skins.size(); ++i) {
            const tg::Skin& src = gltf_.skins[i];
            std::string where = "skin " + inQuotes(src.name.empty() ? std::to_string(i) : src.name);
            Model::Skin s;
            s.name = src.name;
            // Checked before any joint is resolved; kMaxJoints itself is still allowed.
            if (src.joints.size() > static_cast<std::size_t>(Model::kMaxJoints))
                fail(where, std::to_string(src.joints.size()) + " joints, more than the " + std::to_string(Model::kMaxJoints) +
                                " a skin may have");
            for (int j : src.joints) s.joints.push_back(ourNode(j, where));
            if (src.inverseBindMatrices >= 0) {
                std::vector<float> f = read_.floats(src.inverseBindMatrices, 16, where + " inverseBindMatrices");
                // Sixteen floats per joint: 24 joints need 384. The loop below relies on it when
                // it indexes f.
                if (f.size() != s.joints.size() * 16) fail(where, "one inverse bind matrix per joint expected");
                for (std::size_t j = 0; j < s.joints.size(); ++j) {
                    Mat4 m;
                    for (int c = 0; c < 4; ++c)
                        for (int r = 0; r < 4; ++r) m[c][r] = f[j * 16 + static_cast<std::size_t>(c * 4 + r)];
                    // Mirrored like the node matrices, since it has to undo joint placements that
                    // are already in our space.
                    s.inverseBind.push_back(mirrored(m));
                }
            } else {
                // Without matrices in the file each joint gets the identity, so inverseBind has
                // one entry per joint in either case.
                s.inverseBind.assign(s.joints.size(), Mat4(1));
            }
            model_->skins.push_back(std::move(s));
        }
        // Every skinned vertex must name a joint of its node's skin.
        for (const Model::Node& n : model_->nodes) {
            // Checked per node and not per mesh, because two nodes may place the same mesh with
            // different skins. It has to wait until both nodes and skins exist. Joint slots of
            // weight 0 are checked as well.
            if (n.mesh < 0 || n.skin < 0) continue;
            std::size_t joints = model_->skins[static_cast<std::size_t>(n.skin)].joints.size();
            for (const Model::Primitive& p : model_->meshes[static_cast<std::size_t>(n.mesh)].primitives)
                for (const auto& ids : p.joints)
                    for (std::uint16_t id : ids)
                        if (id >= joints) fail("node " + inQuotes(n.name), "a vertex names joint " + std::to_string(id) + " of a skin with " + std::to_string(joints));
        }
    }

    // Makes one clip per glTF animation. Each kept channel stores the path of the node it moves,
    // not its index, which is how a clip of one model can be matched to the nodes of another.
    void clips() {
        for (std::size_t i = 0; i < gltf_.animations.size(); ++i) {
            const tg::Animation& src = gltf_.animations[i];
            auto data = std::make_shared<AnimationClip::Data>();
            data->name = src.name.empty() ? "clip" + std::to_string(i) : src.name;
            std::string where = "clip " + inQuotes(data->name);
            // Clips are looked up by name and findClip() returns the first match, so a second one
            // of that name could not be reached. model_->clips holds the clips added so far.
            if (model_->findClip(data->name)) fail(where, "two clips of that name");
            for (std::size_t c = 0; c < src.channels.size(); ++c) {
                const tg::AnimationChannel& ch = src.channels[c];
                std::string at = where + " channel " + std::to_string(c);
                ClipChannel out;
                if (ch.target_path == "translation") out.property = ClipProperty::Translation;
                else if (ch.target_path == "rotation") out.property = ClipProperty::Rotation;
                else if (ch.target_path == "scale") out.property = ClipProperty::Scale;
                else continue;  // morph target weights: not used by the game
                // ourNode() throws for a channel without a target or with one outside the scene,
                // so the index is valid here.
                out.path = model_->nodes[static_cast<std::size_t>(ourNode(ch.target_node, at))].path;
                if (ch.sampler < 0 || ch.sampler >= static_cast<int>(src.samplers.size()))
                    fail(at, "no sampler " + std::to_string(ch.sampler));
                const tg::AnimationSampler& sampler = src.samplers[static_cast<std::size_t>(ch.sampler)];
                // A sampler with no interpolation given counts as linear. Cubic splines are
                // refused, as their output holds tangents beside each value.
                if (sampler.interpolation == "STEP") out.interpolation = ClipInterpolation::Step;
                else if (sampler.interpolation == "LINEAR" || sampler.interpolation.empty()) out.interpolation = ClipInterpolation::Linear;
                else fail(at, "interpolation " + inQuotes(sampler.interpolation) + " is not supported (linear and step are)");
                out.times = keyTimes(sampler.input, at);
                const std::vector<float>& times = *out.times;
                int comps = out.property == ClipProperty::Rotation ? 4 : 3;
                std::vector<float> v = read_.floats(sampler.output, comps, at + " output");
                // Ensures one value per key; with 5 keys, a rotation needs 20 floats and a
                // translation or scale 15.
                if (v.size() != times.size() * static_cast<std::size_t>(comps)) fail(at, "one value per key expected");
                for (std::size_t k = 0; k < times.size(); ++k) {
                    const float* p = &v[k * static_cast<std::size_t>(comps)];
                    if (out.property == ClipProperty::Rotation) {
                        Quat q = mirrored(Quat(p[3], p[0], p[1], p[2]));
                        float len = glm::length(q);
                        // Written as a negation so that a length that is not a number is refused
                        // too. A zero length would make the divisions below fail to give a
                        // rotation.
                        if (!(len > 0.0f)) fail(at, "a rotation key of length 0");
                        Vec4 key(q.x / len, q.y / len, q.z / len, q.w / len);
                        if (k > 0) {
                            const Vec4& before = out.values.back();
                            // q and -q are the same rotation, but blending between keys of
                            // opposite sign takes the long way round. Flipping the sign keeps
                            // neighbours close: after (0, 0, 0, 1), a key of (0, 0, 0, -1) is
                            // stored as (0, 0, 0, 1). The comparison is with the stored key, so a
                            // flip carries on to the keys after it.
                            if (glm::dot(before, key) < 0.0f) key = -key;
                            // The angle between two unit quaternions is half the turn from one to
                            // the other: for a turn of 90 degrees the dot product is about 0.707
                            // and the angle about 0.785. Rounding can push the dot product just
                            // over 1, where acos() gives no number, hence the min(). Entry k - 1
                            // belongs to the step from key k - 1 to key k, so there is one fewer
                            // than there are keys.
                            out.halfTurns.push_back(std::acos(std::min(glm::dot(before, key), 1.0f)));
                        }
                        out.values.push_back(key);
                    } else {
                        Vec3 x(p[0], p[1], p[2]);
                        // Only translations change under the mirror; a scale does not.
                        if (out.property == ClipProperty::Translation) x = mirrored(x);
                        // Values are stored as Vec4 for every property; the fourth number is
                        // unused padding here.
                        out.values.emplace_back(x, 0.0f);
                    }
                }
                // The clip lasts until the latest last key of its channels. Channels skipped above
                // do not count.
                data->length = std::max(data->length, times.back());
                data->channels.push_back(std::move(out));
            }
            AnimationClip clip(std::move(data));
            model_->clips.push_back(std::move(clip));
        }
    }

    const tg::Model& gltf_;
    std::string shown_;
    // Declared after shown_, because members are initialised in the order of declaration and the
    // constructor hands shown_ to it.
    Reader read_;
    std::unique_ptr<Model> model_;
    std::vector<int> ours_;  // glTF node index -> ours, -1 when not in the scene
    std::set<std::pair<int, std::string>> names_;  // (our parent, name) of every node so far
    std::map<int, std::shared_ptr<const std::vector<float>>> times_;  // by accessor
};

// Takes line ends and spaces off the end of tinygltf's messages, so that they fit inside the
// parentheses of ours.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// --- what tinygltf reads beyond the file's own bytes -----------------------------------------

// How deep the arrays and objects of a .glb's JSON chunk nest. tinygltf turns the
// "extras" of every item into values of its own by recursion, so a deep one must be
// refused before it is parsed. 0 when the bytes are no .glb (tinygltf then says so).
int jsonChunkDepth(std::span<const std::uint8_t> bytes) {
    // A .glb starts with 12 bytes of header; each chunk then has 8 bytes of its own, beginning
    // with its length. With fewer than 20 bytes there is no chunk to look at.
    constexpr std::size_t kHeader = 12, kChunkHeader = 8;
    if (bytes.size() < kHeader + kChunkHeader) return 0;
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + kHeader, sizeof length);
    // The length comes from the file and may claim more than there is, so it is cut to the bytes
    // that are left.
    const std::size_t end = kHeader + kChunkHeader + std::min<std::size_t>(length, bytes.size() - kHeader - kChunkHeader);
    int depth = 0, deepest = 0;
    // Brackets inside strings are text and must not count: {"a": [1, "]"]} nests 2 deep.
    bool inString = false;
    for (std::size_t i = kHeader + kChunkHeader; i < end; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (inString) {
            // Steps over the character after a backslash, so that an escaped quote does not end
            // the string early.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Buffers and images in files of their own: read from beside the model, and only
// when they lie inside the assets folder (links followed), so that a model can
// never make the game read a file of the system.
struct Outside {
    // inside() compares it as text with the start of the paths tinygltf builds, so parse() must
    // pass this same folder to the loader as its base.
    std::filesystem::path dir;   // the model's folder, absolute
    std::filesystem::path root;  // the assets folder; empty: no file at all
    std::string refused;         // the first file refused, as the model named it
};

// Whether `path`, as tinygltf joined it to the model's folder, names a file inside
// the assets folder; a refused one is noted once, as the model gave it.
bool inside(const std::string& path, Outside& files) {
    namespace fs = std::filesystem;
    // tinygltf tries the model's folder, then the working directory: only the first is ours.
    const std::string folder = files.dir.string() + "/";
    // A path outside the model's folder is one of tinygltf's other tries and is turned down
    // without being noted as refused. An empty root turns down everything in the same way.
    if (files.root.empty() || !path.starts_with(folder)) return false;
    const std::string uri = path.substr(folder.size());
    // An absolute path (/etc/passwd) names a file of the system, wherever the model lies.
    std::error_code ec;
    bool ok = !fs::path(uri).is_absolute();
    if (ok) {
        // Resolves links and ".." as far as the path exists, so the comparison is between real
        // places and not between spellings. A missing file is no error at this point.
        const fs::path real = fs::weakly_canonical(path, ec);
        const fs::path root = ec ? fs::path() : fs::weakly_canonical(files.root, ec);
        // With a root of /game/assets, /game/assets/tex/a.png gives tex/a.png and is accepted;
        // /game/save/a.png gives ../save/a.png and is not. An error in an earlier step leaves rel
        // empty, which also counts as outside.
        const fs::path rel = ec ? fs::path() : real.lexically_relative(root);
        ok = !rel.empty() && *rel.begin() != "..";
    }
    // Keeps the first name only, which is the one parse() reports.
    if (!ok && files.refused.empty()) files.refused = uri;
    return ok;
}

// Answers tinygltf's question whether a file exists. A file outside the assets counts as absent,
// and so does a folder. `user` is the Outside that parse() registers with the callbacks.
bool fileInside(const std::string& path, void* user) {
    std::error_code ec;
    return inside(path, *static_cast<Outside*>(user)) && std::filesystem::is_regular_file(path, ec);
}

// tinygltf asks for a path to be expanded; returning it unchanged means that characters such as ~
// or $ keep their plain meaning.
std::string pathAsGiven(const std::string& path, void*) { return path; }

// Reads a whole buffer or image file for tinygltf. It tests the place itself instead of counting
// on fileInside() having been asked first, and looks at the size before it reads anything.
bool readInside(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!inside(path, *static_cast<Outside*>(user)) || ec || size > kMaxExternalFile) {
        if (err) *err = "not read";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that could not be opened has failed without reaching its end, so this gives false for
    // it.
    return static_cast<bool>(in) || in.eof();
}

// The callbacks include one for writing; loading has no use for it, so it reports failure and
// touches nothing.
bool writeNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Images are decoded to 8-bit RGBA; an image in a buffer view only once its bytes
// are known to lie inside the buffer (tinygltf hands the view over without looking).
struct ImageContext {
    // The model the loader is still filling. decodeImage() looks up buffers in it while the parse
    // is under way.
    const tg::Model* gltf;
    std::string refused;  // why an image was not decoded
};

// Called by tinygltf once per image with its encoded bytes. The unnamed parameters are not used.
// On failure the reason goes into the context, from which parse() takes it for its own message.
bool decodeImage(tg::Image* image, int index, std::string* err, std::string*, int, int, const unsigned char* bytes,
                 int size, void* user) {
    auto& context = *static_cast<ImageContext*>(user);
    auto refuse = [&](const std::string& why) {
        context.refused = "image " + inQuotes(image->name.empty() ? std::to_string(index) : image->name) + ": " + why;
        if (err) *err += context.refused + "\n";
        return false;
    };
    // An image with no buffer view has its bytes from a file of its own or from the JSON itself,
    // and there is no view to check.
    if (image->bufferView >= 0) {
        const tg::BufferView& view = context.gltf->bufferViews[static_cast<std::size_t>(image->bufferView)];
        const std::size_t held = context.gltf->buffers[static_cast<std::size_t>(view.buffer)].data.size();
        std::size_t end = 0;
        // The length must also fit an int, since that is the type in which the size is handed to
        // this function and on to stb_image.
        if (__builtin_add_overflow(view.byteOffset, view.byteLength, &end) || end > held ||
            view.byteLength > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return refuse("its buffer view reaches past the end of its buffer");
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image convert to RGBA whatever the file holds. `channels` receives the
    // file's own count, which is why component is set to 4 below and not to it.
    stbi_uc* pixels = stbi_load_from_memory(bytes, size, &w, &h, &channels, 4);
    if (!pixels) return refuse("could not be decoded");
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The pixels are copied into the vector before the buffer of stb_image is freed.
    image->image.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace

// Order is the point of this function: the size and the nesting are tested before tinygltf sees a
// byte, the callbacks are set before loading, and the errors are looked at from the most specific
// to the most general.
std::unique_ptr<Model> Model::parse(std::span<const std::uint8_t> bytes, std::string_view shownName,
                                    const std::filesystem::path& dir, const std::filesystem::path& root) {
    std::string shown(shownName);
    // The length is passed on as a 32-bit number; a larger size would be cut short without notice.
    if (bytes.size() > 0xffffffffu) throw LoadError(shown + ": too large for a .glb");
    if (int depth = jsonChunkDepth(bytes); depth > kMaxJsonDepth)
        throw LoadError(shown + ": its JSON nests " + std::to_string(depth) + " deep; a model's nests at most " +
                        std::to_string(kMaxJsonDepth) + " deep");
    tg::TinyGLTF loader;
    tg::Model gltf;
    // Both this and the ImageContext below are handed over as bare pointers, so they must live
    // until the loader has finished.
    Outside files{dir, root, {}};
    loader.SetFsCallbacks(tg::FsCallbacks{&fileInside, &pathAsGiven, &readInside, &writeNothing, &files});
    ImageContext images{&gltf, {}};
    loader.SetImageLoader(&decodeImage, &images);
    std::string err, warn;
    const bool read = loader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                                  dir.string());
    // A file outside the assets folder is the fault, whatever tinygltf made of its absence.
    if (!files.refused.empty())
        throw LoadError(shown + ": " + inQuotes(files.refused) + " lies outside the assets folder; a model reads files inside it only");
    // Comes before the general message because it names the image and the reason.
    if (!images.refused.empty()) throw LoadError(shown + ": " + images.refused);
    // Falls back on the warnings when tinygltf failed without giving an error.
    if (!read) throw LoadError(shown + ": not a readable glTF binary (" + trimmed(err.empty() ? warn : err) + ")");
    // The Builder copies what it needs, so the model keeps nothing of gltf, which goes away when
    // this function returns.
    std::unique_ptr<Model> model = Builder(gltf, shown).build();
    // Gives each clip the name under which it can be asked for, such as "models/Fox.glb#walk", the
    // same form that controllers use.
    for (AnimationClip& clip : model->clips) clip.setPath(shown + "#" + clip.name());
    return model;
}

// Reads the whole file into memory for parse(). The size is tested first, so that a file too large
// is refused before it is read.
std::unique_ptr<Model> Model::load(const std::filesystem::path& file, std::string_view shownName,
                                   const std::filesystem::path& root) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw LoadError(std::string(shownName) + ": cannot read the file");
    if (size > 0xffffffffu) throw LoadError(std::string(shownName) + ": too large for a .glb");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(std::string(shownName) + ": cannot read the file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The folder is made absolute because Outside needs it so: it is compared with paths that the
    // loader builds from it.
    return parse(bytes, shownName, std::filesystem::absolute(file, ec).parent_path(), root);
}

// The pointer leads into the clips vector and holds only as long as that vector is not changed.
// Null means no clip of that name.
const AnimationClip* Model::findClip(std::string_view name) const {
    for (const AnimationClip& c : clips)
        if (c.name() == name) return &c;
    return nullptr;
}

// Compares whole paths, so a node deeper down is found by "Fox/Leg" and not by "Leg". Gives an
// index into nodes, or -1.
int Model::findNode(std::string_view path) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].path == path) return static_cast<int>(i);
    return -1;
}

// Lists the names for error messages, as in "walk, run", or says "none" for a model without clips.
std::string Model::clipNames() const {
    std::string all;
    for (const AnimationClip& c : clips) all += (all.empty() ? "" : ", ") + c.name();
    return all.empty() ? "none" : all;
}

// Ties the kind "model" to its loader and supplies the assets folder as the root for external
// files. A name with '#' means a clip, and is refused here with a hint rather than searched for as
// a file.
const AssetKind Model::kAssetKind{
    "model", [](const std::filesystem::path& file, std::string_view path) -> std::unique_ptr<AssetBase> {
        if (path.find('#') != std::string_view::npos)
            throw LoadError("model " + inQuotes(path) + ": a model is a whole file (a clip is \"file.glb#clip\")");
        return Model::load(file, path, assets().root());
    }};

}  // namespace hound
