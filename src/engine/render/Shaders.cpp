/*
 * Holds the renderer's GLSL as string literals, paired into one ShaderSource for each program. The
 * mesh, sky and particle programs read camera, sun and fog from one shared uniform block, while
 * the depth, post and UI programs take plain uniforms. Mesh, sky and particle shading works in
 * linear light, which the post program turns into display values; the UI works in display values
 * from the start. No text has a version line, since buildProgram puts that and the defines in
 * front.
 */
#include "engine/render/Shaders.h"

namespace hound::shaders {

namespace {

// A macro rather than a constant, so that the compiler can join it to the raw string after it.
// Every member is a mat4 or a vec4, so std140 adds no padding: three matrices take 192 bytes,
// twelve vectors another 192, and cameraPosition starts at byte 192. Reordering or inserting a
// member shifts all that follow, and the structure that fills the block must change with it. Where
// both stages of a program declare the block, the declarations must match or linking fails.
#define FRAME_BLOCK                                                                              \
    "layout(std140) uniform Frame {\n"                                                           \
    "    mat4 viewProjection;\n"                                                                 \
    "    mat4 inverseViewProjection;\n"                                                          \
    "    mat4 shadowMatrix;\n"          /* world to the shadow map's [0,1] cube */               \
    "    vec4 cameraPosition;\n"        /* xyz; w: seconds of real time */                       \
    "    vec4 cameraRight;\n"           /* xyz: the view's right, for billboards */              \
    "    vec4 cameraUp;\n"                                                                       \
    "    vec4 sunDirection;\n"          /* xyz: the way sunlight travels; w: 1 with shadows */  \
    "    vec4 sunColor;\n"              /* linear rgb times intensity */                         \
    "    vec4 ambientSky;\n"            /* light from straight above */                          \
    "    vec4 ambientGround;\n"         /* light from straight below */                          \
    "    vec4 fog;\n"                   /* rgb colour; a: density per metre */                   \
    "    vec4 skyZenith;\n"                                                                      \
    "    vec4 skyHorizon;\n"                                                                     \
    "    vec4 skyGround;\n"                                                                      \
    "    vec4 shadowParams;\n"          /* x: texel size, y: depth bias, z: normal offset */     \
    "};\n"

// The instance matrix arrives as four attributes because one attribute holds at most a vec4.
// Skinning comes first, in the mesh's own space, and the instance matrix then places the result.
// Joint numbers must stay below 64 and the weights should sum to 1; four zero weights would
// collapse the vertex. Only aColor is decoded from sRGB (0.5 becomes about 0.214), so iColor must
// already be linear. A model column of zero length would divide by zero in the normal matrix.
const char* const kMeshVertex = FRAME_BLOCK R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in vec4 iModel0;
layout(location = 7) in vec4 iModel1;
layout(location = 8) in vec4 iModel2;
layout(location = 9) in vec4 iModel3;
layout(location = 10) in vec4 iColor;
#ifdef SKINNED
layout(std140) uniform Bones { mat4 bones[64]; };
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;

vec3 toLinear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c)); }

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
#ifdef SKINNED
    mat4 skin = bones[int(aJoints.x)] * aWeights.x + bones[int(aJoints.y)] * aWeights.y +
                bones[int(aJoints.z)] * aWeights.z + bones[int(aJoints.w)] * aWeights.w;
    model = model * skin;
#endif
    vec4 world = model * vec4(aPosition, 1.0);
    // Each column over its squared length: the inverse transpose of a rotation with
    // scales, so normals stay square to stretched surfaces.
    mat3 m = mat3(model);
    mat3 normalMatrix = mat3(m[0] / dot(m[0], m[0]), m[1] / dot(m[1], m[1]), m[2] / dot(m[2], m[2]));
    vWorld = world.xyz;
    vNormal = normalMatrix * aNormal;
    vUv = aUv;
    vColor = vec4(toLinear(aColor.rgb), aColor.a) * iColor;
    gl_Position = viewProjection * world;
}
)";

// Surfaces turned from the sun skip the shadow lookup, as max(facing, 0.0) already removes their
// direct light; points outside the map count as lit. The push along the normal grows with the
// slant: none at facing 1, three quarters of shadowParams.z at 0.25. Ambient light follows n.y:
// all sky at 1, an even mix at 0, all ground at -1. Fog grows with the square of distance times
// density: at 0.01 per metre, haze is about 0.22 at 50 metres and 0.63 at 100. Alpha is left out
// of the fog.
const char* const kMeshFragment = FRAME_BLOCK R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D baseTexture;
uniform sampler2DShadow shadowMap;
uniform vec4 materialColor;
layout(location = 0) out vec4 fragColor;

float sunVisibility(vec3 n, float facing) {
    if (sunDirection.w < 0.5 || facing <= 0.0) return 1.0;
    // Pushed along the normal, more so on surfaces that face the light at a slant.
    vec3 p = vWorld + n * shadowParams.z * (1.0 - facing);
    vec3 s = (shadowMatrix * vec4(p, 1.0)).xyz;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float ref = s.z - shadowParams.y;
    float t = shadowParams.x;
    // Four filtered taps half a texel apart: a soft 3 x 3 texel edge.
    float lit = texture(shadowMap, vec3(s.xy + vec2(-0.5, -0.5) * t, ref)) +
                texture(shadowMap, vec3(s.xy + vec2(0.5, -0.5) * t, ref)) +
                texture(shadowMap, vec3(s.xy + vec2(-0.5, 0.5) * t, ref)) +
                texture(shadowMap, vec3(s.xy + vec2(0.5, 0.5) * t, ref));
    return lit * 0.25;
}

void main() {
    vec4 base = vColor * materialColor * texture(baseTexture, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toSun = -sunDirection.xyz;
    float facing = dot(n, toSun);
    vec3 direct = sunColor.rgb * max(facing, 0.0) * sunVisibility(n, facing);
    vec3 ambient = mix(ambientGround.rgb, ambientSky.rgb, n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + direct);
    float d = distance(vWorld, cameraPosition.xyz) * fog.a;
    float haze = 1.0 - exp(-d * d);
    fragColor = vec4(mix(lit, fog.rgb, haze), base.a);
}
)";

// Attribute locations are those of kMeshVertex, so a mesh's vertex array serves both passes. The
// instance and skinning steps must also stay the same as there: if one changes alone, shadows part
// from the bodies that cast them.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in vec4 iModel0;
layout(location = 7) in vec4 iModel1;
layout(location = 8) in vec4 iModel2;
layout(location = 9) in vec4 iModel3;
#ifdef SKINNED
layout(std140) uniform Bones { mat4 bones[64]; };
#endif
uniform mat4 lightViewProjection;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
#ifdef SKINNED
    mat4 skin = bones[int(aJoints.x)] * aWeights.x + bones[int(aJoints.y)] * aWeights.y +
                bones[int(aJoints.z)] * aWeights.z + bones[int(aJoints.w)] * aWeights.w;
    model = model * skin;
#endif
    gl_Position = lightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Depth is written by the fixed pipeline, so nothing is left to compute, but buildProgram compiles
// two stages and OpenGL ES does not link a program without a fragment shader.
const char* const kDepthFragment = R"(
void main() {}
)";

// One triangle that covers the screen; the sky sits on the far plane so that it
// is drawn only where nothing else is.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray is the difference between the pixel's points on the far and near planes, each
// divided by its w, so the camera's position drops out. The powers below 1 make the colour change
// fastest near the horizon: at dir.y 0.1 the mix is already about 0.35 of the way to the zenith.
// pow needs a base that is not negative, hence -dir.y below the horizon. The sun's colour is
// divided by its largest channel to keep only its hue, with 1e-3 as a floor for a black sun. Disc
// and glow add up to 6.25 times that hue, far above 1, for the tone curve to compress.
const char* const kSkyFragment = FRAME_BLOCK R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = inverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec4 near = inverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    vec3 sky;
    if (dir.y >= 0.0) sky = mix(skyHorizon.rgb, skyZenith.rgb, pow(dir.y, 0.45));
    else sky = mix(skyHorizon.rgb, skyGround.rgb, pow(-dir.y, 0.35));
    float toSun = max(dot(dir, -sunDirection.xyz), 0.0);
    vec3 sunLight = sunColor.rgb / max(max(sunColor.r, sunColor.g), max(sunColor.b, 1e-3));
    sky += sunLight * (pow(toSun, 800.0) * 6.0 + pow(toSun, 12.0) * 0.25);
    fragColor = vec4(sky, 1.0);
}
)";

// Needs no vertex buffer: vertex numbers 0, 1 and 2 give p = (0,0), (2,0) and (0,2), which land at
// (-1,-1), (3,-1) and (-1,3). The part inside the screen has vUv running exactly from 0 to 1.
const char* const kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The order matters: exposure scales linear light, the curve brings it into 0..1 (1.0 becomes
// about 0.80), and only then is it encoded as sRGB. The clamp is needed because the curve levels
// off near 1.03. Noise goes in after encoding, where the rounding to 8 bits happens, and shifts a
// value by at most half of 1/255. The target must store the values as they are, since one that
// encodes sRGB itself would do so twice.
const char* const kPostFragment = R"(
in vec2 vUv;
uniform sampler2D sceneColor;
uniform float exposure;
layout(location = 0) out vec4 fragColor;

// A filmic curve: toe for contrast, a shoulder that rolls highlights off instead of clipping.
vec3 tonemap(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
vec3 toSrgb(vec3 c) { return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c)); }

void main() {
    vec3 c = tonemap(texture(sceneColor, vUv).rgb * exposure);
    // Half a step of ordered noise hides banding in the sky's gradient.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    fragColor = vec4(toSrgb(c) + (noise - 0.5) / 255.0, 1.0);
}
)";

// The corner is turned within the camera's plane, then laid along the camera's right and up, so
// the quad faces the view at any spin. A spin of 90 takes corner (0.5, 0.5) to (-0.5, 0.5),
// counter-clockwise on screen. vCorner keeps the unturned corner, so the picture turns with the
// quad.
const char* const kParticleVertex = FRAME_BLOCK R"(
layout(location = 0) in vec2 aCorner;   // -0.5..0.5
layout(location = 1) in vec4 iCentre;   // xyz world; w: size in metres
layout(location = 2) in vec4 iColor;    // linear, premultiplied by nothing
layout(location = 3) in float iSpin;    // degrees
out vec2 vCorner;
out vec4 vColor;
void main() {
    float a = radians(iSpin);
    vec2 c = vec2(aCorner.x * cos(a) - aCorner.y * sin(a), aCorner.x * sin(a) + aCorner.y * cos(a));
    vec3 world = iCentre.xyz + (cameraRight.xyz * c.x + cameraUp.xyz * c.y) * iCentre.w;
    vCorner = aCorner;
    vColor = iColor;
    gl_Position = viewProjection * vec4(world, 1.0);
}
)";

// Adding 0.5 moves the corner range to texture coordinates 0..1. Sunlight and fog are not applied,
// and the colour goes out without being multiplied by alpha, which is left to blending.
const char* const kParticleFragment = FRAME_BLOCK R"(
in vec2 vCorner;
in vec4 vColor;
uniform sampler2D particleTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(particleTexture, vCorner + 0.5);
    fragColor = vec4(vColor.rgb * t.rgb, vColor.a * t.a);
}
)";

// Pixels count upward from the bottom, as clip space does, so no flip is needed: on a target 1920
// wide, x = 960 lands at 0. targetSize must not be 0 on either axis.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels from the bottom-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;     // display (sRGB) values
uniform vec2 targetSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / targetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The UI blends in display values, as its colours were chosen. Text comes from a
// distance field: 0.5 is the glyph's outline, so edges stay sharp at any size.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uiTexture;
uniform float distanceField;  // 1 for text
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uiTexture, vUv);
    if (distanceField > 0.5) {
        float d = t.r;
        float w = max(fwidth(d) * 0.75, 1e-4);
        t = vec4(1.0, 1.0, 1.0, smoothstep(0.5 - w, 0.5 + w, d));
    }
    fragColor = t * vColor;
}
)";

#undef FRAME_BLOCK

}  // namespace

// A const at namespace scope is private to its source file by default; the extern declarations in
// Shaders.h are what make these visible elsewhere, so that include must stay.
const ShaderSource kMesh{kMeshVertex, kMeshFragment};
const ShaderSource kDepth{kDepthVertex, kDepthFragment};
const ShaderSource kSky{kSkyVertex, kSkyFragment};
const ShaderSource kPost{kPostVertex, kPostFragment};
const ShaderSource kParticle{kParticleVertex, kParticleFragment};
const ShaderSource kUi{kUiVertex, kUiFragment};

}  // namespace hound::shaders
