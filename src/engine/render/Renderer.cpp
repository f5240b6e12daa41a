/*
 * Gathers what the active camera and the sun can see, then draws it in passes over one shared set
 * of GPU objects. Components register through add and remove; render turns them into draw items,
 * sorts them, uploads their instances and bone matrices, and then draws the shadow map, the opaque
 * meshes, the sky, the blended meshes, the particles, the tone pass and the UI. The item lists,
 * the instance buffer and the firstInstance offsets must agree, so nothing may be reordered after
 * the upload. drawOverlay, present and readPixels then work on the finished picture that render
 * leaves in the final framebuffer.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <unordered_map>

#include "engine/anim/ModelInstance.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ClipSpace.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/GpuMaterial.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/GpuModel.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTargets.h"
#include "engine/render/SceneView.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/Shaders.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/render/UiPass.h"

namespace hound {

namespace {

// Texels per side; the texture, its viewport, the shadow fit and the bias in render all have to
// use this same number.
constexpr int kShadowResolution = 2048;
// An upper bound: the Gpu constructor lowers it to what the driver offers.
constexpr int kSamples = 4;

// The uniform block `Frame` of every shader, std140: only mat4 and vec4 members,
// so the C++ layout matches without padding rules.
struct FrameUniforms {
    Mat4 viewProjection;
    Mat4 inverseViewProjection;
    // World space to shadow map lookup, taken from the fit's toTexture.
    Mat4 shadowMatrix;
    // The w component carries the engine's real time.
    Vec4 cameraPosition;
    Vec4 cameraRight;
    Vec4 cameraUp;
    // The w component is the shadow switch: 1 when the sun casts shadows this frame, 0 when not.
    Vec4 sunDirection;
    Vec4 sunColor;
    Vec4 ambientSky;
    Vec4 ambientGround;
    // The colour is the sky's horizon, so that distant objects fade into it; w is the fog density.
    Vec4 fog;
    Vec4 skyZenith;
    Vec4 skyHorizon;
    Vec4 skyGround;
    // x is the map's texel size, y the depth bias, z the normal offset in metres; w stays 0.
    Vec4 shadowParams;
};

// One mesh to draw this frame.
struct DrawItem {
    // Borrowed, like the material. Both live in Gpu behind stable addresses, and the lists that
    // hold them are refilled each frame.
    const GpuMesh* mesh;
    const GpuMaterial* material;
    InstanceData instance;
    float viewDepth;  // metres along the view, for blending far to near
    int bones;        // skinned: the first of its kMaxBones matrices in the palette; -1 otherwise
};

// Lets render give each skinned draw a fixed block of kMaxBones matrices without cutting a skin
// short.
static_assert(shaders::kMaxBones >= Model::kMaxJoints, "every skin a model may hold fits the bone palette");

// Skinned meshes bend beyond their rest pose's sphere; this much margin keeps a
// running animal's legs from being culled while still on screen.
constexpr float kSkinnedBoundsMargin = 1.5f;

// Scales the colour after the change to linear light, and sets alpha to 1 whatever the input's
// alpha was.
Vec4 linearRgb(const Color& c, float scale = 1) {
    Vec4 l = linearOf(c);
    return Vec4(Vec3(l) * scale, 1);
}

}  // namespace

// Everything that owns an OpenGL object, so both its constructor and its destructor need the
// context to be current.
struct Renderer::Gpu {
    RenderTargets targets;
    gl::Program mesh, meshSkinned, depth, depthSkinned, sky, post;
    GLint meshMaterialColor = -1, skinnedMaterialColor = -1, depthLightViewProjection = -1,
          skinnedLightViewProjection = -1, postExposure = -1;
    gl::Buffer frameUniforms, instances, bones;
    gl::VertexArray empty;  // full-screen passes make their vertices from gl_VertexID
    gl::Framebuffer shadowFramebuffer;
    // The 1 x 1 white texture stands in where a material has no image of its own, so one mesh
    // shader serves both cases.
    gl::Texture shadowMap, white;
    // The constructor fills slots 1 to 5. Slot 0 stays null, and render turns to this array only
    // for shapes other than None.
    std::array<std::unique_ptr<GpuMesh>, 6> primitives;  // by PrimitiveShape
    std::unordered_map<const Model*, std::unique_ptr<GpuModel>> models;
    // Each terrain's mesh, made on its first draw and dropped with it.
    struct Terrain {
        // Compared by handle, so looking up an entry never follows a pointer to the component.
        Handle renderer;
        // Held by pointer so that the mesh keeps its address when terrainMeshes grows while draw
        // items already point at it.
        std::unique_ptr<GpuMesh> mesh;
    };
    std::vector<Terrain> terrainMeshes;
    // Materials for primitives and terrain; they differ only in the blend flag.
    GpuMaterial plain, plainBlended;
    std::unique_ptr<ParticlePass> particles;
    std::unique_ptr<UiPass> ui;
    int samples = kSamples;
    bool depthClamp = true;

    // Kept across frames so that a steady frame allocates nothing.
    std::vector<DrawItem> opaque, blended, casters;
    std::vector<InstanceData> instanceData;
    // Counted in instances, not bytes. It grows and never shrinks.
    std::size_t instanceCapacity = 0;
    std::vector<Mat4> palette;  // every skinned draw's bones, kMaxBones apiece
    std::size_t paletteCapacity = 0;

    // Builds all that does not depend on the scene or the picture's size. The order matters in
    // places: the white texture must exist before the plain materials copy its id.
    Gpu() {
        mesh = buildProgram("mesh", shaders::kMesh);
        meshSkinned = buildProgram("mesh (skinned)", shaders::kMesh, "#define SKINNED\n");
        depth = buildProgram("depth", shaders::kDepth);
        depthSkinned = buildProgram("depth (skinned)", shaders::kDepth, "#define SKINNED\n");
        sky = buildProgram("sky", shaders::kSky);
        post = buildProgram("post", shaders::kPost);
        // The depth programs are left out because they take their light matrix as a plain uniform
        // instead.
        for (const gl::Program* p : {&mesh, &meshSkinned, &sky}) bindUniformBlock(*p, "Frame", shaders::kFrameBinding);
        for (const gl::Program* p : {&meshSkinned, &depthSkinned}) bindUniformBlock(*p, "Bones", shaders::kBonesBinding);
        for (const gl::Program* p : {&mesh, &meshSkinned}) {
            // Unit 0 for the base texture and unit 1 for the shadow map; render binds its textures
            // to these same units.
            bindSampler(*p, "baseTexture", 0);
            bindSampler(*p, "shadowMap", 1);
        }
        bindSampler(post, "sceneColor", 0);
        // A uniform's location belongs to its program, so the skinned and the plain variant are
        // each asked for theirs.
        meshMaterialColor = glGetUniformLocation(mesh.id(), "materialColor");
        skinnedMaterialColor = glGetUniformLocation(meshSkinned.id(), "materialColor");
        depthLightViewProjection = glGetUniformLocation(depth.id(), "lightViewProjection");
        skinnedLightViewProjection = glGetUniformLocation(depthSkinned.id(), "lightViewProjection");
        postExposure = glGetUniformLocation(post.id(), "exposure");
        bones = gl::makeBuffer();

        frameUniforms = gl::makeBuffer();
        glBindBuffer(GL_UNIFORM_BUFFER, frameUniforms.id());
        // Only reserves the space; render overwrites the whole block every frame.
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameUniforms), nullptr, GL_DYNAMIC_DRAW);
        instances = gl::makeBuffer();
        empty = gl::makeVertexArray();

        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Between 1 and kSamples: a driver limit of 8 gives 4, a limit of 2 gives 2, and a limit
        // of 0 gives 1.
        samples = std::min(kSamples, std::max(1, static_cast<int>(maxSamples)));
        depthClamp = epoxy_is_desktop_gl();  // OpenGL ES has no depth clamp

        white = gl::makeTexture();
        const std::uint8_t texel[4] = {255, 255, 255, 255};
        glBindTexture(GL_TEXTURE_2D, white.id());
        // White is 255 in sRGB and 1.0 in linear light alike, so the decoding on sampling leaves
        // it unchanged.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        plain.texture = white.id();
        plainBlended = plain;
        plainBlended.blend = true;

        makeShadowMap();
        for (int s = 1; s < 6; ++s)
            primitives[static_cast<std::size_t>(s)] = std::make_unique<GpuMesh>(makePrimitive(static_cast<PrimitiveShape>(s)));
        particles = std::make_unique<ParticlePass>();
        ui = std::make_unique<UiPass>();
    }

    // The GPU copy of a model, built on its first draw. The map's operator[] makes an empty slot
    // for an unknown model, which is then filled in place.
    const GpuModel& modelFor(const Model& m) {
        auto& slot = models[&m];
        if (!slot) slot = std::make_unique<GpuModel>(m, white.id());
        return *slot;
    }

    // Sends the frame's bones. With no skinned draws it returns early, as no draw will then read
    // the buffer.
    void uploadPalette() {
        if (palette.empty()) return;
        glBindBuffer(GL_UNIFORM_BUFFER, bones.id());
        paletteCapacity = std::max(paletteCapacity, palette.size());
        // Allocates a new store at the largest size so far before filling it, so draws still using
        // the old contents do not hold up the upload.
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(paletteCapacity * sizeof(Mat4)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(palette.size() * sizeof(Mat4)), palette.data());
    }

    // Makes the depth texture and a framebuffer that has nothing but this texture attached.
    void makeShadowMap() {
        shadowMap = gl::makeTexture();
        glBindTexture(GL_TEXTURE_2D, shadowMap.id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowResolution, kShadowResolution, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Comparison in the sampler: each tap returns how much of a 2 x 2 texel
        // footprint is lit, already filtered.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Lookups beyond the map's edge read its border texels instead of wrapping round to the
        // opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // A tap counts as lit when the tested depth is no greater than the stored one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        shadowFramebuffer = gl::makeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap.id(), 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so drawing and reading colour are both switched off;
        // OpenGL 3.3 could otherwise treat the framebuffer as incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Uploads every instance of the frame in one go; draws then point into it. A
    // fresh store each frame, so the driver need not wait for last frame's draws.
    void uploadInstances() {
        glBindBuffer(GL_ARRAY_BUFFER, instances.id());
        // Grows at least twofold, so a slowly growing scene rarely changes the size: from 100, a
        // need of 130 gives 200, and a need of 250 gives 250.
        if (instanceData.size() > instanceCapacity) instanceCapacity = std::max(instanceData.size(), instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(InstanceData)), nullptr,
                     GL_STREAM_DRAW);
        // Fills only the part in use; the rest of the store stays undefined and no draw points
        // there.
        if (!instanceData.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData.size() * sizeof(InstanceData)),
                            instanceData.data());
    }
};

Renderer::Renderer() : gpu_(std::make_unique<Gpu>()) {}

// Defined here rather than in the header because unique_ptr can delete Gpu only where the type is
// complete.
Renderer::~Renderer() = default;

// Raises each side to at least 1, so a minimised window of 0 x 0 becomes 1 x 1 and the aspect
// ratio in render never divides by zero.
void Renderer::setTargetSize(int width, int height) {
    gpu_->targets.resize(std::max(1, width), std::max(1, height), gpu_->samples);
}

int Renderer::width() const { return gpu_->targets.width(); }
int Renderer::height() const { return gpu_->targets.height(); }

void Renderer::add(MeshRenderer& r) { meshRenderers_.emplace_back(&r); }

// Fills the gap with the last entry instead of shifting the rest. The list's order changes, which
// does no harm as render sorts its items. An unknown renderer is ignored.
void Renderer::remove(MeshRenderer& r) {
    auto it = std::find(meshRenderers_.begin(), meshRenderers_.end(), &r);
    if (it == meshRenderers_.end()) return;
    *it = meshRenderers_.back();
    meshRenderers_.pop_back();
}

void Renderer::add(TerrainRenderer& t) { terrains_.emplace_back(&t); }

// Drops the terrain's GPU mesh along with its registration, so a terrain that is added again gets
// a newly built mesh on its next draw.
void Renderer::remove(TerrainRenderer& t) {
    std::erase_if(terrains_, [&](const Ref<TerrainRenderer>& r) { return r.get() == &t; });
    std::erase_if(gpu_->terrainMeshes, [&](const Gpu::Terrain& m) { return m.renderer == t.handle(); });
}

void Renderer::setSettings(RenderSettings* s) { settings_ = Ref<RenderSettings>(s); }

// Clears only if `s` is still the current one. When B was set after A, A's later clearing leaves B
// in force.
void Renderer::clearSettings(RenderSettings* s) {
    if (settings_.get() == s) settings_ = nullptr;
}

void Renderer::render() {
    Gpu& g = *gpu_;
    // Must come first, as every pass below adds to these counts.
    stats_ = {};
    // Zero means that no size was ever set; any set size is at least 1.
    if (g.targets.width() == 0) setTargetSize(1280, 720);
    const int w = g.targets.width(), h = g.targets.height();
    const float aspect = static_cast<float>(w) / static_cast<float>(h);

    static const OutdoorLook kDefaults;
    const OutdoorLook& look = settings_ ? settings_->look : kDefaults;

    CameraView camera;
    // The result is not needed: without a camera the view keeps CameraView's default values. The
    // sun below works the same way.
    activeCamera(camera);
    SunView sun;
    activeSun(sun);

    Mat4 viewProjection = viewProjectionOf(camera, aspect);
    Frustum frustum = frustumOf(viewProjection);
    Vec3 forward = camera.rotation * kForward;

    ShadowFitInput fitIn;
    fitIn.sunDirection = sun.direction;
    fitIn.cameraPosition = camera.position;
    fitIn.cameraRotation = camera.rotation;
    // The fit takes a field of view, which an orthographic camera does not use, so 60 degrees
    // takes its place.
    fitIn.verticalFovDegrees = camera.orthographic ? 60.0f : camera.fieldOfView;
    fitIn.aspect = aspect;
    fitIn.nearPlane = camera.nearPlane;
    fitIn.distance = look.shadowDistance;
    fitIn.resolution = kShadowResolution;
    // Computed even when shadows are off, because the frame's uniforms take their matrix and bias
    // from it.
    ShadowFit shadow = fitShadow(fitIn);
    bool shadows = sun.shadows && look.shadowDistance > 0;

    // --- what to draw -----------------------------------------------------------------
    g.opaque.clear();
    // clear keeps the capacity, which is what spares a steady frame its allocations.
    g.blended.clear();
    g.casters.clear();
    g.palette.clear();
    auto submit = [&](const GpuMesh* m, const GpuMaterial* material, const Mat4& model, Vec4 color, int bones,
                      bool castShadows, const Mat4& boundsSpace, float margin) {
        // The bounds have a matrix of their own because a skinned mesh is drawn with the identity,
        // yet must be culled where its object stands.
        Vec3 centre = Vec3(boundsSpace * Vec4(m->centre(), 1));
        // The largest axis scale keeps the sphere around the mesh when the scale is uneven: scales
        // of 1, 3 and 2 turn a radius of 0.5 into 1.5.
        float scale = std::max({glm::length(Vec3(boundsSpace[0])), glm::length(Vec3(boundsSpace[1])),
                                glm::length(Vec3(boundsSpace[2]))});
        float radius = m->radius() * scale * margin;
        bool blend = material->blend || color.w < 1;
        // A primitive turned see-through by its colour alone takes the blended twin, whose flag
        // makes drawItems draw it singly.
        if (blend && material == &g.plain) material = &g.plainBlended;
        DrawItem item{m, material, {model, color}, glm::dot(centre - camera.position, forward), bones};
        // Tested before the view's culling, since an object off screen can still throw its shadow
        // into the picture. Blended items cast none.
        if (shadows && castShadows && !blend && castsInto(shadow, shadow.viewProjection, centre, radius))
            g.casters.push_back(item);
        if (!frustum.intersectsSphere(centre, radius)) return;
        (blend ? g.blended : g.opaque).push_back(item);
        stats_.objectsDrawn++;
    };

    // Refs whose component is gone come out empty. They have to go before the loop, which
    // dereferences each entry unchecked.
    std::erase_if(meshRenderers_, [](const Ref<MeshRenderer>& r) { return !r; });
    for (const Ref<MeshRenderer>& ref : meshRenderers_) {
        MeshRenderer& r = *ref.get();
        if (!r.isActiveAndEnabled()) continue;
        // One bit per layer: an object on layer 3 is drawn only if the mask contains 8.
        if (!(camera.cullingMask & (1u << r.gameObject().layer()))) continue;
        const Mat4& world = r.transform().localToWorldMatrix();
        Vec4 color = linearOf(r.color);
        if (r.shape != PrimitiveShape::None) {
            submit(g.primitives[static_cast<std::size_t>(r.shape)].get(), &g.plain, world, color, -1, r.castShadows, world, 1);
            continue;
        }
        const ModelInstance* instance = r.GetComponent<ModelInstance>();
        // An instance that is not ready is treated as absent, so the renderer falls back to its
        // own model in the rest pose.
        if (instance && (!instance->built() || !instance->model)) instance = nullptr;
        const Model* model = instance ? instance->model.get() : r.model.get();
        if (!model) continue;
        const GpuModel& gpuModel = g.modelFor(*model);
        for (const GpuModel::Part& part : gpuModel.parts()) {
            if (instance && part.skin >= 0) {
                // The bones carry the mesh into the world: its own matrix stays the identity.
                const Model::Skin& skin = model->skins[static_cast<std::size_t>(part.skin)];
                HOUND_ASSERT(skin.joints.size() <= static_cast<std::size_t>(shaders::kMaxBones),
                             "a skin has more joints than the renderer's bone palette");
                // Kept as an index, not a pointer, because a later resize may move the palette.
                // With two skinned parts already in, the third starts at 2 * kMaxBones.
                int first = static_cast<int>(g.palette.size());
                // A full block even for a small skin, as the draw binds a range of fixed size;
                // slots past the skin's joints stay the identity.
                g.palette.resize(g.palette.size() + shaders::kMaxBones, Mat4(1));
                instance->jointMatrices(part.skin, std::span<Mat4>(g.palette.data() + first, skin.joints.size()));
                submit(part.mesh, part.material, Mat4(1), color, first, r.castShadows, world, kSkinnedBoundsMargin);
                continue;
            }
            const Transform* node = instance ? instance->node(part.node) : nullptr;
            // With a live node the part follows its animated transform; otherwise it sits at its
            // rest pose relative to the renderer's object.
            Mat4 placed = node ? node->localToWorldMatrix() : world * gpuModel.restPose(part.node);
            submit(part.mesh, part.material, placed, color, -1, r.castShadows, placed, 1);
        }
    }
    std::erase_if(terrains_, [](const Ref<TerrainRenderer>& r) { return !r; });
    for (const Ref<TerrainRenderer>& ref : terrains_) {
        TerrainRenderer& t = *ref.get();
        if (!t.isActiveAndEnabled() || !(camera.cullingMask & (1u << t.gameObject().layer()))) continue;
        const HeightField* field = t.field();
        // A terrain without height data has nothing to build a mesh from yet, and is tried again
        // next frame.
        if (!field) continue;
        auto it = std::find_if(g.terrainMeshes.begin(), g.terrainMeshes.end(),
                               [&](const Gpu::Terrain& m) { return m.renderer == t.handle(); });
        if (it == g.terrainMeshes.end()) {
            // Built once and then reused for as long as the terrain stays registered.
            g.terrainMeshes.push_back({t.handle(), std::make_unique<GpuMesh>(makeTerrainMesh(*field, t.fieldSize(), t.colors))});
            // push_back may have moved the vector, so the iterator has to be taken anew.
            it = g.terrainMeshes.end() - 1;
        }
        const Mat4& world = t.transform().localToWorldMatrix();
        submit(it->mesh.get(), &g.plain, world, Vec4(1), -1, t.castShadows, world, 1);
    }

    // Batches: plain meshes by material and mesh (each batch one instanced draw),
    // skinned ones after them one by one.
    auto byBatch = [](const DrawItem& a, const DrawItem& b) {
        // True only when `a` is plain and `b` is skinned, which puts all the plain meshes first.
        if ((a.bones >= 0) != (b.bones >= 0)) return b.bones >= 0;
        // The order of the addresses means nothing; it only brings equal materials and meshes side
        // by side, where drawItems can join them.
        return a.material != b.material ? a.material < b.material : a.mesh < b.mesh;
    };
    std::sort(g.opaque.begin(), g.opaque.end(), byBatch);
    std::sort(g.casters.begin(), g.casters.end(), byBatch);
    // Farthest first, because blending lays each surface over what is already there.
    std::sort(g.blended.begin(), g.blended.end(), [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });

    // Every pass's instances in one buffer: casters, then opaque, then blended.
    g.instanceData.clear();
    // Must run after the sorts, since draws find their instances by position. With 3 casters and 5
    // opaque items, the opaque ones start at 3 and the blended ones at 8.
    for (auto* list : {&g.casters, &g.opaque, &g.blended})
        for (const DrawItem& d : *list) g.instanceData.push_back(d.instance);
    g.uploadInstances();
    g.uploadPalette();

    // --- the frame's shared values ------------------------------------------------------
    FrameUniforms u{};
    u.viewProjection = viewProjection;
    u.inverseViewProjection = glm::inverse(viewProjection);
    u.shadowMatrix = shadow.toTexture;
    u.cameraPosition = Vec4(camera.position, static_cast<float>(engine().time.realTime()));
    u.cameraRight = Vec4(camera.rotation * kRight, 0);
    u.cameraUp = Vec4(camera.rotation * kUp, 0);
    u.sunDirection = Vec4(sun.direction, shadows ? 1.0f : 0.0f);
    u.sunColor = Vec4(sun.color, 1);
    u.ambientSky = linearRgb(look.ambientSky, look.ambientIntensity);
    u.ambientGround = linearRgb(look.ambientGround, look.ambientIntensity);
    u.fog = Vec4(Vec3(linearOf(look.skyHorizon)), look.fogDensity);
    u.skyZenith = linearRgb(look.skyZenith);
    u.skyHorizon = linearRgb(look.skyHorizon);
    u.skyGround = linearRgb(look.skyGround);
    // Bias and normal offset in the map's units, scaled from its texel size in metres.
    float texelMetres = 2 * shadow.radius / kShadowResolution;
    // For example, a radius of 64 m gives texels of 128 / 2048 = 0.0625 m, so the normal offset is
    // 0.09375 m; over a depth range of 200 m the bias is about 0.00047.
    u.shadowParams = Vec4(shadow.texelSize, 1.5f * texelMetres / shadow.depthRange, 1.5f * texelMetres, 0);
    glBindBuffer(GL_UNIFORM_BUFFER, g.frameUniforms.id());
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof u, &u);
    glBindBufferBase(GL_UNIFORM_BUFFER, shaders::kFrameBinding, g.frameUniforms.id());

    // Draws `items` (their instances from `firstInstance` on in the buffer). The scene
    // pass sets materials; the shadow pass only needs depth.
    auto drawItems = [&](const std::vector<DrawItem>& items, std::size_t firstInstance, bool scenePass, int& counter) {
        // Starts at 0 on each call, so the first item always binds its program, whatever another
        // pass left in use.
        GLuint program = 0;
        for (std::size_t i = 0; i < items.size();) {
            const DrawItem& first = items[i];
            bool skinned = first.bones >= 0;
            std::size_t j = i + 1;
            // Extends the batch over neighbours that share mesh and material. A skinned item needs
            // its own bone range and a blended material keeps strict far-to-near order, so those
            // are drawn one at a time.
            if (!skinned && !first.material->blend)
                while (j < items.size() && items[j].bones < 0 && items[j].mesh == first.mesh &&
                       items[j].material == first.material)
                    ++j;
            GLuint wanted = scenePass ? (skinned ? g.meshSkinned.id() : g.mesh.id())
                                      : (skinned ? g.depthSkinned.id() : g.depth.id());
            if (wanted != program) {
                program = wanted;
                glUseProgram(program);
                // Uniforms belong to a program, so the light's matrix is set again on each switch.
                if (!scenePass)
                    glUniformMatrix4fv(skinned ? g.skinnedLightViewProjection : g.depthLightViewProjection, 1, GL_FALSE,
                                       &shadow.viewProjection[0][0]);
            }
            // Shows the shader just this item's block of the palette, so its bone indices count
            // from 0.
            if (skinned)
                glBindBufferRange(GL_UNIFORM_BUFFER, shaders::kBonesBinding, g.bones.id(),
                                  static_cast<GLintptr>(static_cast<std::size_t>(first.bones) * sizeof(Mat4)),
                                  static_cast<GLsizeiptr>(shaders::kMaxBones * sizeof(Mat4)));
            if (scenePass) {
                const GpuMaterial& mat = *first.material;
                glUniform4fv(skinned ? g.skinnedMaterialColor : g.meshMaterialColor, 1, &mat.color[0]);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, mat.texture);
                // Set for every batch, because the sky pass and earlier materials may have left
                // culling either way.
                if (mat.doubleSided) glDisable(GL_CULL_FACE);
                else glEnable(GL_CULL_FACE);
            }
            // OpenGL 3.3 has no base-instance draw, so the attribute pointers themselves move to
            // the batch's start: firstInstance 3 and i 2 give an offset of 5 instances.
            first.mesh->bindInstances(g.instances.id(),
                                      static_cast<GLintptr>((firstInstance + i) * sizeof(InstanceData)));
            first.mesh->draw(static_cast<GLsizei>(j - i));
            ++counter;
            ++stats_.drawCalls;
            // Three indices to a triangle, times the instances: 36 indices drawn 4 times count as
            // 48.
            if (scenePass) stats_.triangles += first.mesh->indexCount() / 3 * static_cast<int>(j - i);
            i = j;
        }
    };

    // Fronts run clockwise on screen in the engine's left-handed space.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // --- the sun's shadow map -----------------------------------------------------------
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFramebuffer.id());
    glViewport(0, 0, kShadowResolution, kShadowResolution);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writing must be on before the map is cleared.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    // Cleared even when there are no casters; otherwise last frame's shadows would stay in the
    // map.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!g.casters.empty()) {
        // Casters in front of the light's near plane are flattened onto it instead of being
        // clipped away, so they still throw a shadow.
        if (g.depthClamp) glEnable(GL_DEPTH_CLAMP);
        // Back faces into the map: the lit side never shadows itself.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        drawItems(g.casters, 0, false, stats_.shadowDrawCalls);
        // The scene draws only switch culling on or off and rely on back faces being the ones
        // culled.
        glCullFace(GL_BACK);
        if (g.depthClamp) glDisable(GL_DEPTH_CLAMP);
    }

    // --- the scene --------------------------------------------------------------------
    glBindFramebuffer(GL_FRAMEBUFFER, g.targets.sceneFramebuffer());
    glViewport(0, 0, w, h);
    // Both colours are already linear, as the post pass is the one that turns the scene into
    // display values.
    Vec4 clear = camera.clearToColor ? camera.background : u.skyHorizon;
    glClearColor(clear.x, clear.y, clear.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE1);
    // Stays on unit 1 for all scene draws; drawItems changes only unit 0.
    glBindTexture(GL_TEXTURE_2D, g.shadowMap.id());
    // Only there to satisfy drawItems, which already adds each draw to the frame's total itself.
    int sceneDraws = 0;
    drawItems(g.opaque, g.casters.size(), true, sceneDraws);

    if (!camera.clearToColor) {
        // Only where nothing was drawn: the sky lies on the far plane.
        glUseProgram(g.sky.id());
        // The cleared depth equals the far plane, where the sky lies, so GL_LESS would reject it
        // everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(g.empty.id());
        // A single triangle large enough to cover the screen; the empty vertex array is bound
        // because a core context refuses to draw without one.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        // Undoes the sky's depth settings, on which the following passes and the next clear
        // depend.
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }

    if (!g.blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by opaque ones, but write no depth and so cannot hide
        // each other.
        glDepthMask(GL_FALSE);
        drawItems(g.blended, g.casters.size() + g.opaque.size(), true, sceneDraws);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Drawn while the multisampled scene is still bound, so particles are resolved and tone mapped
    // with everything else.
    stats_.drawCalls += g.particles->draw(camera.position, forward);

    // --- to display values, then the UI on top ------------------------------------------
    g.targets.resolve();
    // Everything from here on goes to the final target; the resolve above must come first, as the
    // post pass samples its result.
    glBindFramebuffer(GL_FRAMEBUFFER, g.targets.finalFramebuffer());
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(g.post.id());
    glUniform1f(g.postExposure, look.exposure);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.targets.resolvedTexture());
    glBindVertexArray(g.empty.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);

    // The UI comes after the post pass, so exposure does not touch its colours.
    stats_.uiDrawCalls = g.ui->draw(w, h);
    stats_.drawCalls += stats_.uiDrawCalls;
}

// Reuses the UI pass on the final target and leaves stats_ alone. Call it after render, whose post
// pass covers the whole target, and before present.
int Renderer::drawOverlay(const UiOverlay& overlay) {
    const RenderTargets& t = gpu_->targets;
    glBindFramebuffer(GL_FRAMEBUFFER, t.finalFramebuffer());
    int draws = gpu_->ui->draw(overlay, t.width(), t.height());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return draws;
}

void Renderer::present() const {
    const RenderTargets& t = gpu_->targets;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.finalFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination have the same size, so GL_NEAREST copies pixel for pixel.
    glBlitFramebuffer(0, 0, t.width(), t.height(), 0, 0, t.width(), t.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::finish() const { glFinish(); }

void Renderer::readPixels(std::vector<std::uint8_t>& rgba) const {
    const RenderTargets& t = gpu_->targets;
    // Four bytes a pixel: a picture 100 wide has rows of 400 bytes.
    const std::size_t row = static_cast<std::size_t>(t.width()) * 4;
    rgba.resize(row * static_cast<std::size_t>(t.height()));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.finalFramebuffer());
    // Rows are packed without padding, which the size of `rgba` and the row arithmetic below count
    // on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL's rows start at the bottom; pictures start at the top.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends inwards. With a height of 5, rows 0 and 4 and rows 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < t.height() / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(t.height() - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

}  // namespace hound
