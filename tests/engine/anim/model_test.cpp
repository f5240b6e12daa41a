// The one model loader: what a .glb becomes in engine space, clips and their
// sampling, model instances in a scene, and faulty files.
#include <gmock/gmock.h>

#include <cctype>
#include <cstring>
#include <fstream>

#include "AnimTest.h"
#include "engine/scene/LoadError.h"

namespace hound::animtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks what the loader makes of a binary glTF file, mostly through one small fixture model whose
// expected values are written into the tests. The first tests read the loaded model directly: node
// order, mirrored positions and turns, vertex data, material, skin and clips. The next ones sample
// clip channels at chosen times, then hand the loader damaged files built in memory and compare
// the error text. The last ones place the model in a scene and look at the transforms and joint
// matrices it yields. Assets written by a test must be in place before the load that names them,
// since the load is what reads them.
void expectNear(Vec3 got, Vec3 want, float eps = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// The same turn, whichever sign the quaternion has.
void expectSameTurn(Quat got, Quat want, float eps = 1e-5f) {
    // A quaternion and its negation describe the same turn, so the absolute dot product of two
    // unit quaternions is 1 exactly when the turns agree. Both arguments must be of unit length
    // for this to hold.
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, eps) << "got (" << got.w << ", " << got.x << ", " << got.y << ", "
                                                           << got.z << ")";
}

class ModelTest : public AnimTest {
protected:
    // Tests keep references into the returned model, even from a call used as a temporary
    // expression, so the asset store has to own the model for as long as the test runs.
    const Model& twoBone() { return assets().load<Model>("two_bone.glb"); }
};

// --- what a file becomes ----------------------------------------------------------------

TEST_F(ModelTest, nodes_come_parents_first_with_paths_from_the_root) {
    const Model& m = twoBone();
    std::vector<std::string> paths;
    for (const Model::Node& n : m.nodes) {
        paths.push_back(n.path);
        if (n.parent >= 0) {
            // The path was pushed just before, so size minus one is this node's own index. For
            // Rig/lower/upper the size is 3, its index 2, and its parent must be below 2. Code
            // that walks the array once from the front can therefore rely on the parent being done
            // already.
            EXPECT_LT(n.parent, static_cast<int>(paths.size()) - 1) << n.path;
        }
    }
    // The order is depth first: the whole branch under Rig/lower comes before its sibling
    // Rig/Body. Tests below that use a fixed node index, such as 2 for the upper bone, depend on
    // it.
    EXPECT_THAT(paths, ElementsAre("Rig", "Rig/lower", "Rig/lower/upper", "Rig/lower/upper/marker", "Rig/Body"));
    EXPECT_EQ(m.findNode("Rig/lower/upper"), 2);
    // Lookup takes the full path from the root. A leaf name alone finds nothing and gives -1.
    EXPECT_EQ(m.findNode("upper"), -1);
}

TEST_F(ModelTest, glTF_space_is_mirrored_into_ours_so_the_model_keeps_its_left_and_right) {
    const Model& m = twoBone();
    // The marker sits 0.5 m to the model's left (glTF +X, our -X), turned a quarter
    // about +Y in glTF's right-handed sense: the same turn reads -90 degrees in ours.
    const Model::Node& marker = m.nodes[static_cast<std::size_t>(m.findNode("Rig/lower/upper/marker"))];
    // Only x changes sign on the way in; y and z stay as they were in the file.
    expectNear(marker.position, {-0.5f, 0.25f, 0});
    expectSameTurn(marker.rotation, angleAxis(-90, kUp));
    expectNear(marker.scale, {1, 1, 1});
    expectNear(m.nodes[2].position, {0, 1, 0});

    const Model::Primitive& strip = m.meshes.at(0).primitives.at(0);
    // Vertices go through the same mirror as nodes. If only one of the two were mirrored, the mesh
    // would no longer line up with its bones.
    expectNear(strip.positions[0], {0.25f, 0, 0});   // glTF (-0.25, 0, 0)
    expectNear(strip.positions[5], {-0.25f, 2, 0});  // glTF (0.25, 2, 0)
}

TEST_F(ModelTest, every_triangle_faces_where_its_normals_point_by_the_renderers_rule) {
    const Model::Primitive& strip = twoBone().meshes.at(0).primitives.at(0);
    ASSERT_EQ(strip.indices.size(), 12u);
    for (std::size_t t = 0; t < strip.indices.size(); t += 3) {
        Vec3 a = strip.positions[strip.indices[t]], b = strip.positions[strip.indices[t + 1]],
             c = strip.positions[strip.indices[t + 2]];
        // Mirroring x reverses the winding. Corners (0,0,0), (1,0,0), (0,1,0) have the cross
        // product (0,0,1), but with the second corner at (-1,0,0) it becomes (0,0,-1), while a
        // normal along z is unchanged. Triangles that agreed with their normals in the file
        // therefore agree here only if two of their indices are swapped.
        Vec3 front = glm::cross(b - a, c - a);
        // Strictly greater than zero, so a triangle collapsed to a line or a point fails as well
        // as one facing backwards. The normal of the first corner stands for the whole triangle.
        EXPECT_GT(glm::dot(front, strip.normals[strip.indices[t]]), 0.0f) << "triangle " << t / 3;
    }
}

TEST_F(ModelTest, vertex_attributes_keep_their_values) {
    const Model& m = twoBone();
    const Model::Primitive& strip = m.meshes.at(0).primitives.at(0);
    // A fatal check, because the lines below index up to vertex 5 and would read out of bounds on
    // a shorter array.
    ASSERT_EQ(strip.positions.size(), 6u);
    EXPECT_EQ(strip.normals.size(), 6u);
    expectNear(strip.normals[3], {0, 0, 1});
    // Texture coordinates are not flipped: vertex 0 at height 0 has v = 1 and vertex 5 at height 2
    // has v = 0, so v runs downwards from the top.
    EXPECT_EQ(strip.uvs[0], Vec2(0, 1));
    EXPECT_EQ(strip.uvs[5], Vec2(1, 0));
    // Colours were stored as normalized bytes.
    EXPECT_EQ(strip.colors[0], Vec4(1, 0, 0, 1));
    // A normalized byte is divided by 255, so a stored 128 comes out as about 0.502 and not as
    // exactly one half.
    EXPECT_NEAR(strip.colors[5].w, 128.0f / 255.0f, 1e-6f);
    // These numbers index the skin's joint list, not the model's nodes: 0 is Rig/lower and 1 is
    // Rig/lower/upper. Vertex 2 is shared half and half between them, and its unused slots have
    // weight 0, so the joint 0 they name adds nothing.
    EXPECT_EQ(strip.joints[2], (std::array<std::uint16_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(strip.weights[2], Vec4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(strip.joints[4][0], 1);
    EXPECT_EQ(strip.material, 0);
}

TEST_F(ModelTest, materials_skins_and_images_come_with_the_mesh) {
    const Model& m = twoBone();
    ASSERT_EQ(m.materials.size(), 1u);
    const Model::Material& fur = m.materials[0];
    EXPECT_EQ(fur.name, "Fur");
    EXPECT_NEAR(fur.baseColor.r, 0.8f, 1e-6f);
    EXPECT_NEAR(fur.baseColor.g, 0.6f, 1e-6f);
    EXPECT_NEAR(fur.baseColor.b, 0.4f, 1e-6f);
    EXPECT_TRUE(fur.doubleSided);
    // Fatal, so that the image is not read when the material has no texture.
    ASSERT_EQ(fur.baseColorTexture, 0);
    const Model::Image& checker = m.images[0];
    EXPECT_EQ(checker.width, 2);
    EXPECT_EQ(checker.height, 2);
    // Four RGBA pixels, 2 by 2 by 4 = 16 bytes: red, green, blue, and white with alpha 128. The
    // alpha must survive decoding.
    EXPECT_THAT(checker.rgba, ElementsAre(255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128));

    ASSERT_EQ(m.skins.size(), 1u);
    // Skin joints are indices into the model's own node array. Comparing with looked-up indices
    // shows that they follow the loader's reordering of nodes.
    EXPECT_THAT(m.skins[0].joints, ElementsAre(m.findNode("Rig/lower"), m.findNode("Rig/lower/upper")));
    // An inverse bind matrix takes a point from model space into the joint's space. The upper
    // joint rests at (0, 1, 0), so that point must land on the joint's origin; this also ties the
    // matrix to its place in the joint list.
    expectNear(Vec3(m.skins[0].inverseBind[1] * Vec4(0, 1, 0, 1)), {0, 0, 0});
    const Model::Node& body = m.nodes[static_cast<std::size_t>(m.findNode("Rig/Body"))];
    EXPECT_EQ(body.mesh, 0);
    EXPECT_EQ(body.skin, 0);
}

TEST_F(ModelTest, clips_have_their_names_and_lengths) {
    const Model& m = twoBone();
    std::vector<std::pair<std::string, float>> clips;
    for (const AnimationClip& c : m.clips) clips.emplace_back(c.name(), c.length());
    // Clips keep a fixed order, which the error message listing them also repeats. A length of 0
    // is legal and belongs to a clip that only holds a pose.
    EXPECT_THAT(clips, ElementsAre(std::pair<std::string, float>{"rise", 1}, std::pair<std::string, float>{"hold", 2},
                                   std::pair<std::string, float>{"bend", 1}, std::pair<std::string, float>{"wave", 2},
                                   std::pair<std::string, float>{"idle", 0}, std::pair<std::string, float>{"flip", 0}));
    EXPECT_EQ(m.clipNames(), "rise, hold, bend, wave, idle, flip");
    EXPECT_EQ(m.findClip("bend")->path(), "two_bone.glb#bend");
}

// --- sampling -------------------------------------------------------------------------------

const ClipChannel& channel(const AnimationClip& clip, std::string_view path, ClipProperty property) {
    for (const ClipChannel& c : clip.channels())
        if (c.path == path && c.property == property) return c;
    // Throwing makes a mistyped path or property fail the test with a message. There is no channel
    // a reference could be returned to.
    throw std::runtime_error("no such channel");
}

// One sampling case: which channel to find, when to sample it, and the value expected in engine
// space, that is, with x already mirrored.
struct Vec3Sample {
    const char* clip;
    const char* path;
    ClipProperty property;
    float time;
    Vec3 expected;
};

class Vec3Sampling : public ModelTest, public ::testing::WithParamInterface<Vec3Sample> {};

TEST_P(Vec3Sampling, gives_the_value_at_the_time) {
    const Vec3Sample& s = GetParam();
    const ClipChannel& c = channel(*twoBone().findClip(s.clip), s.path, s.property);
    expectNear(c.sampleVec3(s.time), s.expected);
}

// The rise clip climbs from 0 to 1 in one second, so at 0.25 it gives y = 0.25. The step cases sit
// on both sides of a key: 0.49 still holds the earlier value, while exactly 0.5 already takes the
// new one. Times outside the clip clamp to an end key and do not wrap or extrapolate.
INSTANTIATE_TEST_SUITE_P(
    LinearAndStep, Vec3Sampling,
    ::testing::Values(
        // linear: between keys in proportion, the end keys before and after
        Vec3Sample{"rise", "Rig/lower", ClipProperty::Translation, 0.25f, {0, 0.25f, 0}},
        Vec3Sample{"rise", "Rig/lower", ClipProperty::Translation, -1.0f, {0, 0, 0}},
        Vec3Sample{"rise", "Rig/lower", ClipProperty::Translation, 3.0f, {0, 1, 0}},
        Vec3Sample{"wave", "Rig/lower/upper", ClipProperty::Scale, 1.0f, {2, 1, 1}},
        // step: the last key at or before the time, mirrored (glTF x 1 is our -1)
        Vec3Sample{"bend", "Rig/lower", ClipProperty::Translation, 0.49f, {0, 0, 0}},
        Vec3Sample{"bend", "Rig/lower", ClipProperty::Translation, 0.5f, {-1, 0, 0}},
        Vec3Sample{"bend", "Rig/lower", ClipProperty::Translation, 0.75f, {-1, 0, 0}},
        Vec3Sample{"bend", "Rig/lower", ClipProperty::Translation, 1.0f, {-2, 0, 0}},
        Vec3Sample{"bend", "Rig/lower", ClipProperty::Translation, 9.0f, {-2, 0, 0}}));

TEST_F(ModelTest, rotations_turn_at_a_steady_rate_between_keys) {
    // 0 to 90 degrees about glTF +Z: about our +Z the other way.
    const ClipChannel& c = channel(*twoBone().findClip("bend"), "Rig/lower/upper", ClipProperty::Rotation);
    // Times away from the middle matter here. At 0.25 a steady turn has covered 22.5 degrees,
    // whereas blending the quaternions linearly and normalizing gives about 21.6, which is outside
    // the tolerance; at 0.5 the two methods agree and would not be told apart.
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) expectSameTurn(c.sampleQuat(t), angleAxis(-90 * t, kForward));
    // A one-key clip is a pose.
    const ClipChannel& pose = channel(*twoBone().findClip("idle"), "Rig/lower/upper", ClipProperty::Rotation);
    // The time 0.7 lies past the clip's length of 0, and the single key still answers.
    expectSameTurn(pose.sampleQuat(0.7f), angleAxis(30, kRight));
}

TEST_F(ModelTest, a_clip_is_named_by_its_model_and_its_name) {
    const AnimationClip& rise = assets().load<AnimationClip>("two_bone.glb#rise");
    EXPECT_EQ(rise.name(), "rise");
    EXPECT_FLOAT_EQ(rise.length(), 1.0f);
    // The clip is reached once by its full asset name and once through the model, and both routes
    // must count as the same clip.
    EXPECT_TRUE(rise.sameClip(*twoBone().findClip("rise")));
    EXPECT_FALSE(rise.sameClip(*twoBone().findClip("hold")));
}

// --- faulty files ---------------------------------------------------------------------------

// A .glb container around `json` and `bin`, with the chunk padding done right.
std::string glb(std::string json, std::string bin = {}) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin += '\0';
    // Copies the number in the machine's own byte order. The GLB format is little-endian, so this
    // helper relies on a little-endian host.
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // A chunk is its length, its type and its payload. The length is taken after padding, so it
    // counts the filler bytes too.
    std::string chunks = u32(static_cast<std::uint32_t>(json.size())) + u32(0x4E4F534A) + json;
    if (!bin.empty()) chunks += u32(static_cast<std::uint32_t>(bin.size())) + u32(0x004E4942) + bin;
    // The total covers the 12-byte header of three numbers as well as the chunks. An 8-byte JSON
    // text without binary data gives 8 + 8 = 16 bytes of chunks and a total of 28.
    return u32(0x46546C67) + u32(2) + u32(static_cast<std::uint32_t>(12 + chunks.size())) + chunks;
}

// Packs the values as raw 4-byte floats, so three of them make the 12 bytes of one VEC3 element.
std::string floats(std::initializer_list<float> v) {
    std::string out(v.size() * 4, '\0');
    std::memcpy(out.data(), std::data(v), out.size());
    return out;
}

struct BadFile {
    const char* name;
    std::string bytes;
    const char* expected;  // in the message, after the file's name
};

// This list is built while parameterized tests are being registered, before any fixture object
// exists, so it cannot use the fixture's members.
std::vector<BadFile> badFiles() {
    std::ifstream in(fixtureModels() / "two_bone.glb", std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string asset = R"("asset": {"version": "2.0"})";
    // One key at time 0 (4 bytes) followed by one translation (12 bytes), matching the 16-byte
    // buffer and the two views that the animation cases declare.
    const std::string oneKey = floats({0}) + floats({0, 0, 0});
    // The later files parse as JSON and break a rule of content. The accessor case asks for two
    // VEC3 floats, 24 bytes, from a 12-byte buffer. In the channel case node 1 exists but the
    // scene lists only node 0. The unskinned body has a fully consistent buffer, 36 + 12 + 48 = 96
    // bytes for three vertices, so that only the missing skin can be refused.
    return {
        {"empty", "", "not a readable glTF binary"},
        {"text", "this is not a model", "not a readable glTF binary"},
        {"truncated", good.substr(0, 60), "not a readable glTF binary"},
        {"broken JSON", glb("{\"asset\": "), "not a readable glTF binary"},
        {"accessor past its buffer",
         glb("{" + asset + R"(, "buffers": [{"byteLength": 12}], "bufferViews": [{"buffer": 0, "byteLength": 12}],
             "accessors": [{"bufferView": 0, "componentType": 5126, "count": 2, "type": "VEC3"}],
             "meshes": [{"name": "Rock", "primitives": [{"attributes": {"POSITION": 0}}]}]})",
             floats({0, 0, 0})),
         "mesh \"Rock\" primitive 0 POSITION: the accessor reaches past the end of its buffer"},
        {"channel on a node outside the scene",
         glb("{" + asset + R"(, "buffers": [{"byteLength": 16}],
             "bufferViews": [{"buffer": 0, "byteLength": 4}, {"buffer": 0, "byteOffset": 4, "byteLength": 12}],
             "accessors": [{"bufferView": 0, "componentType": 5126, "count": 1, "type": "SCALAR"},
                           {"bufferView": 1, "componentType": 5126, "count": 1, "type": "VEC3"}],
             "nodes": [{"name": "a"}, {"name": "b"}], "scenes": [{"nodes": [0]}], "scene": 0,
             "animations": [{"name": "run", "samplers": [{"input": 0, "output": 1}],
                             "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}]}]})",
             oneKey),
         "clip \"run\" channel 0: node 1 is not in the model's scene"},
        {"cubic-spline keys",
         glb("{" + asset + R"(, "buffers": [{"byteLength": 16}],
             "bufferViews": [{"buffer": 0, "byteLength": 4}, {"buffer": 0, "byteOffset": 4, "byteLength": 12}],
             "accessors": [{"bufferView": 0, "componentType": 5126, "count": 1, "type": "SCALAR"},
                           {"bufferView": 1, "componentType": 5126, "count": 1, "type": "VEC3"}],
             "nodes": [{"name": "a"}], "scenes": [{"nodes": [0]}], "scene": 0,
             "animations": [{"name": "run", "samplers": [{"input": 0, "output": 1, "interpolation": "CUBICSPLINE"}],
                             "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}]})",
             oneKey),
         "clip \"run\" channel 0: interpolation \"CUBICSPLINE\" is not supported"},
        {"a skin naming a node that is not there",
         glb("{" + asset + R"(, "nodes": [{"name": "hip"}], "scenes": [{"nodes": [0]}],
             "skins": [{"name": "Skeleton", "joints": [0, 4]}]})"),
         "skin \"Skeleton\": node 4 is not in the model's scene"},
        {"a body bound to joints on a node without a skin",
         glb("{" + asset + R"(, "buffers": [{"byteLength": 96}],
             "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 12},
                             {"buffer": 0, "byteOffset": 48, "byteLength": 48}],
             "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                           {"bufferView": 1, "componentType": 5121, "count": 3, "type": "VEC4"},
                           {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC4"}],
             "meshes": [{"name": "Body", "primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2}}]}],
             "nodes": [{"name": "hip"}, {"name": "Wolf", "mesh": 0}], "scenes": [{"nodes": [0, 1]}]})",
             floats({0, 0, 0, 1, 0, 0, 0, 1, 0}) + std::string(12, '\0') +
                 floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})),
         "node \"Wolf\": its mesh \"Body\" is bound to joints (JOINTS_0) but the node names no skin"},
        {"a skin of more joints than the renderer draws", glb("{" + asset + R"(, "nodes": [)" + [] {
             // Makes 65 nodes, one more than the limit. Inserting the comma before each item
             // except the first keeps the JSON valid.
             std::string nodes;
             for (int i = 0; i < 65; ++i) nodes += (i ? ", " : "") + std::string(R"({"name": "b)") + std::to_string(i) + "\"}";
             std::string joints;
             for (int i = 0; i < 65; ++i) joints += (i ? ", " : "") + std::to_string(i);
             // The same index list serves as scene roots and as skin joints. Each joint is thus in
             // the scene, and the count is the only thing left to complain about.
             return nodes + R"(], "scenes": [{"nodes": [)" + joints + R"(]}], "skins": [{"name": "Skeleton", "joints": [)" +
                    joints + "]}]}";
         }()),
         "skin \"Skeleton\": 65 joints, more than the 64 a skin may have"},
        {"two siblings of one name",
         glb("{" + asset + R"(, "nodes": [{"name": "leg", "children": [1, 2]}, {"name": "foot"}, {"name": "foot"}],
             "scenes": [{"nodes": [0]}]})"),
         "node \"foot\": two nodes of that name under \"leg\""},
    };
}

// Readable failures: the case's name, not its bytes.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }

// Test names may hold only letters, digits and underscores, so "broken JSON" becomes
// "broken_JSON". Case names must still differ after this replacement, because duplicates are
// rejected.
std::string caseName(const char* name) {
    std::string n = name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

class FaultyModel : public ModelTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(FaultyModel, is_a_load_error_naming_the_file_and_the_item) {
    const BadFile& bad = GetParam();
    writeAsset("bad.glb", bad.bytes);
    try {
        assets().load<Model>("bad.glb");
        // FAIL records the failure and returns without throwing, so the handler below does not
        // catch it. An exception of another type would leave the test body and fail the test too.
        FAIL() << bad.name << ": loaded";
    } catch (const LoadError& e) {
        // Including "bad.glb: " in the searched text requires the file name to stand directly
        // before the description. A substring match leaves room for further detail after it.
        EXPECT_THAT(e.what(), HasSubstr(std::string("bad.glb: ") + bad.expected)) << bad.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FaultyModel, ::testing::ValuesIn(badFiles()),
                         [](const auto& info) { return caseName(info.param.name); });

// A .glb of one chain of `length` nodes, each the only child of the one before.
std::string chainOfNodes(int length) {
    std::string nodes;
    for (int i = 0; i < length; ++i) {
        nodes += (i ? "," : "") + std::string(R"({"name": "n)") + std::to_string(i) + "\"";
        // The last node gets no children entry, since its index plus one would name a node that
        // does not exist. With length 3, node 0 names 1, node 1 names 2, and node 2 names none.
        if (i + 1 < length) nodes += R"(, "children": [)" + std::to_string(i + 1) + "]";
        nodes += "}";
    }
    return glb(R"({"asset": {"version": "2.0"}, "nodes": [)" + nodes + R"(], "scenes": [{"nodes": [0]}]})");
}

// Too big to keep as files: a chain of 20,000 nodes, which a walk that recursed for
// each node would not survive, and JSON nested 100,000 deep, which tinygltf's own
// reading of "extras" would recurse into.
TEST_F(ModelTest, nodes_nest_at_most_100_deep_and_a_chain_of_20000_is_refused_at_the_101st) {
    writeAsset("chain.glb", chainOfNodes(20000));
    try {
        assets().load<Model>("chain.glb");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        // Names count from n0, so n100 is the 101st node, the first one over the limit. The walk
        // reports that depth and not the full 20,000.
        EXPECT_STREQ(e.what(), "chain.glb: node \"n100\": nested 101 deep; a model's nodes nest at most 100 deep");
    }
    // Exactly 100 must still load, which pins the limit as inclusive.
    writeAsset("hundred.glb", chainOfNodes(100));
    const Model& hundred = assets().load<Model>("hundred.glb");
    ASSERT_EQ(hundred.nodes.size(), 100u);
    // The last of 100 nodes has index 99, so its parent is 98.
    EXPECT_EQ(hundred.nodes.back().parent, 98);
}

TEST_F(ModelTest, json_nested_100000_deep_is_refused_before_it_is_parsed) {
    writeAsset("deep.glb", glb(R"({"asset": {"version": "2.0"}, "extras": )" + std::string(100000, '[') +
                               std::string(100000, ']') + "}"));
    try {
        assets().load<Model>("deep.glb");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        // The outer object adds one level to the 100,000 arrays. The message gives the full depth,
        // so the count runs on past the limit of 64 instead of stopping at the first level too
        // many.
        EXPECT_STREQ(e.what(), "deep.glb: its JSON nests 100001 deep; a model's nests at most 64 deep");
    }
}

TEST_F(ModelTest, a_clip_the_model_lacks_is_a_load_error_listing_its_clips) {
    try {
        assets().load<AnimationClip>("two_bone.glb#jump");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_STREQ(e.what(), "two_bone.glb: no clip \"jump\" (clips: rise, hold, bend, wave, idle, flip)");
    }
    // Three more ways a clip name can fail: nothing after the #, no # at all, and a model file
    // that does not exist. Each must give the loader's own error type, which scene loading can
    // report.
    EXPECT_THROW(assets().load<AnimationClip>("two_bone.glb#"), LoadError);
    EXPECT_THROW(assets().load<AnimationClip>("two_bone.glb"), LoadError);
    EXPECT_THROW(assets().load<AnimationClip>("no_such.glb#rise"), LoadError);
}

TEST_F(ModelTest, a_scene_naming_a_missing_clip_fails_to_load_naming_the_field) {
    // The first clip in the list is valid and the second is not; one bad entry is enough to fail
    // the whole scene.
    std::string error = load(R"({"objects": [{"name": "Wolf", "components": [
        {"type": "Animation", "clips": ["two_bone.glb#rise", "two_bone.glb#jump"]}]}]})");
    // The message has two layers, checked separately: the scene adds the object, component and
    // field, and the loader's own text about the model is kept.
    EXPECT_THAT(error, HasSubstr("object \"Wolf\" component \"Animation\" field \"clips\""));
    EXPECT_THAT(error, HasSubstr("two_bone.glb: no clip \"jump\""));
}

TEST_F(ModelTest, a_scene_naming_an_unreadable_model_fails_to_load_naming_the_field) {
    writeAsset("broken.glb", "not a model");
    std::string error = load(R"({"objects": [{"name": "Tree", "components": [
        {"type": "ModelInstance", "model": "broken.glb"}]}]})");
    EXPECT_THAT(error, HasSubstr("object \"Tree\" component \"ModelInstance\" field \"model\": broken.glb: "));
}

// --- a model in a scene -----------------------------------------------------------------------

TEST_F(ModelTest, an_instance_makes_an_object_per_node_at_its_rest_pose) {
    loadOrFail(R"({"objects": [{"name": "Dog", "position": [3, 0, 0],
        "components": [{"type": "ModelInstance", "model": "two_bone.glb"}]}]})");
    ModelInstance& dog = component<ModelInstance>("Dog");
    ASSERT_EQ(dog.nodeCount(), 5);
    // Comparing addresses shows that the index and the path lead to the very same transform, not
    // to two objects with equal values.
    EXPECT_EQ(dog.node(2), &bone("Dog", "Rig/lower/upper"));
    EXPECT_EQ(&bone("Dog", "Rig").gameObject().transform(), dog.node(0));
    // World position adds up the chain: x is 3 from Dog and -0.5 from the marker, y is 1 from the
    // upper bone and 0.25 from the marker.
    expectNear(bone("Dog", "Rig/lower/upper/marker").position(), {3 - 0.5f, 1.25f, 0});
    expectNear(bone("Dog", "Rig/lower/upper").localPosition(), {0, 1, 0});
}

TEST_F(ModelTest, a_child_already_named_like_a_node_is_taken_as_that_node) {
    // The scene hangs a hook on the lower bone; the model does not double the bone.
    loadOrFail(R"({"objects": [{"name": "Dog",
        "components": [{"type": "ModelInstance", "model": "two_bone.glb"}],
        "children": [{"name": "Rig", "children": [{"name": "lower", "position": [7, 7, 7],
                      "children": [{"name": "Hook", "position": [0, 0, 1]}]}]}]}]})");
    Transform& rig = object("Dog").transform();
    // Still one child, so the Rig from the scene was taken over and no second one was made beside
    // it.
    ASSERT_EQ(rig.childCount(), 1);
    Transform& lower = bone("Dog", "Rig/lower");
    expectNear(lower.localPosition(), {0, 0, 0});  // the model's rest pose wins
    EXPECT_EQ(&bone("Dog", "Rig/lower/Hook"), lower.Find("Hook"));
    EXPECT_EQ(lower.childCount(), 2);  // Hook, and the model's upper
}

TEST_F(ModelTest, skinning_matrices_leave_the_rest_pose_where_it_was_built) {
    loadOrFail(R"({"objects": [{"name": "Dog", "position": [0, 0, 4],
        "components": [{"type": "ModelInstance", "model": "two_bone.glb"}]}]})");
    ModelInstance& dog = component<ModelInstance>("Dog");
    const Model::Primitive& strip = dog.model->meshes[0].primitives[0];
    // One matrix per joint of the skin; the caller provides the storage and jointMatrices fills
    // it.
    std::vector<Mat4> joints(2);
    dog.jointMatrices(0, joints);
    for (std::size_t v = 0; v < strip.positions.size(); ++v) {
        Vec4 p(0);
        for (int k = 0; k < 4; ++k)
            p += strip.weights[v][k] * (joints[strip.joints[v][static_cast<std::size_t>(k)]] * Vec4(strip.positions[v], 1));
        expectNear(Vec3(p), strip.positions[v] + Vec3(0, 0, 4));
    }
    // Bend the upper bone a quarter about its own base: its vertices swing with it.
    bone("Dog", "Rig/lower/upper").setLocalRotation(angleAxis(90, kForward));
    // The matrices are computed from the current transforms at the call, so they have to be
    // fetched again after the bone is turned.
    dog.jointMatrices(0, joints);
    Vec3 tip = Vec3(joints[1] * Vec4(strip.positions[5], 1));
    // Written out as a turn about the bone's base at (0, 1, 4). Vertex 5 lies at (-0.25, 1, 0)
    // from that base, a quarter turn takes this to (-1, -0.25, 0), and the tip ends at (-1, 0.75,
    // 4).
    expectNear(tip, Vec3(0, 1, 4) + angleAxis(90, kForward) * (strip.positions[5] - Vec3(0, 1, 0)));
}

TEST_F(ModelTest, two_instances_share_the_names_so_a_pose_copies_bone_by_bone) {
    loadOrFail(R"({"objects": [
        {"name": "Wolf", "components": [{"type": "ModelInstance", "model": "two_bone.glb"}]},
        {"name": "Remains", "position": [10, 0, 0], "components": [{"type": "ModelInstance", "model": "two_bone.glb"}]}]})");
    bone("Wolf", "Rig/lower").setLocalRotation(angleAxis(40, kRight));
    bone("Wolf", "Rig/lower/upper").setLocalRotation(angleAxis(-25, kForward));
    // As the game copies a killed animal onto its remains: world pose, then children by name.
    std::function<void(Transform&, Transform&)> copy = [&](Transform& src, Transform& dst) {
        // The parent must be placed before its children: moving a parent carries its children
        // along, so setting them first would spoil their world poses.
        dst.setPositionAndRotation(src.position(), src.rotation());
        for (Transform* c : dst.children())
            if (Transform* s = src.Find(c->gameObject().name())) copy(*s, *c);
    };
    copy(object("Wolf").transform(), object("Remains").transform());
    for (const char* path : {"Rig/lower", "Rig/lower/upper", "Rig/lower/upper/marker", "Rig/Body"}) {
        // World positions are compared, so the 10 units between the two objects must be gone as
        // well: the copy begins at the top object and puts Remains where Wolf stands.
        expectNear(bone("Remains", path).position(), bone("Wolf", path).position());
        expectSameTurn(bone("Remains", path).rotation(), bone("Wolf", path).rotation());
    }
}

}  // namespace
}  // namespace hound::animtest
