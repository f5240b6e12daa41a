/*
 * Builds the unit shapes as indexed triangle meshes and measures a mesh's bounding sphere.
 * makePrimitive picks a shape function, which appends vertices and faces to one MeshData through a
 * Builder. The round shapes stack rings of vertices from bottom to top and join each to the one
 * before. Builder::triangle settles the winding from the normals, so shape code need not care
 * which way round it lists corners, but vertices need their normals before faces use them.
 */
#include "engine/render/Primitives.h"

#include <cmath>

namespace hound {

void MeshData::bounds(Vec3& centre, float& radius) const {
    if (vertices.empty()) {
        centre = Vec3(0);
        radius = 0;
        return;
    }
    Vec3 lo = vertices[0].position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // The sphere is centred on the bounding box, so it need not be the smallest one that holds the
    // vertices.
    centre = (lo + hi) * 0.5f;
    radius = 0;
    for (const Vertex& v : vertices) radius = std::max(radius, glm::length(v.position - centre));
}

namespace {

constexpr int kSegments = 32;  // around the Y axis
constexpr int kRings = 16;     // pole to pole on a sphere

class Builder {
public:
    explicit Builder(MeshData& m) : m_(m) {}

    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        Vertex v;
        v.position = p;
        v.normal = n;
        v.uv = uv;
        m_.vertices.push_back(v);
        return static_cast<std::uint32_t>(m_.vertices.size() - 1);
    }

    // A triangle turned so that its front faces the way its vertices' normals point.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vertex &va = m_.vertices[a], &vb = m_.vertices[b], &vc = m_.vertices[c];
        // The cross product points to the side from which a, b, c run counter-clockwise; if that
        // is against the summed normals, swapping two corners turns the face over.
        Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }

    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

private:
    MeshData& m_;
};

void box(Builder& b) {
    // Faces share no vertices, so each keeps its flat normal: 6 faces of 4 corners make 24.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0);
            n[axis] = side;
            Vec3 u(0), v(0);
            // The in-plane axes are the next two in turn: for axis 1 (Y) they are Z and X.
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            Vec3 c = n * 0.5f;
            auto corner = [&](float su, float sv) {
                return b.vertex(c + (u * su + v * sv) * 0.5f, n, Vec2(su * 0.5f + 0.5f, sv * 0.5f + 0.5f));
            };
            b.quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
        }
    }
}

// A ring of vertices at height y with radius r; normals from `normalAt`.
template <class N>
std::uint32_t ring(Builder& b, float y, float r, float v, N normalAt) {
    std::uint32_t first = 0;
    // Runs one past the last segment: 33 vertices, the last at the first one's place but with u =
    // 1 instead of 0, so a texture wraps without a backward jump and s + 1 in joinRings stays
    // within the ring.
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / kSegments;
        Vec3 dir(std::sin(a), 0, std::cos(a));
        std::uint32_t i = b.vertex(Vec3(dir.x * r, y, dir.z * r), normalAt(dir), Vec2(static_cast<float>(s) / kSegments, v));
        if (s == 0) first = i;
    }
    return first;
}

void joinRings(Builder& b, std::uint32_t lower, std::uint32_t upper) {
    for (std::uint32_t s = 0; s < kSegments; ++s) b.quad(lower + s, lower + s + 1, upper + s + 1, upper + s);
}

// A sphere of radius r whose upper half is lifted by `lift` and lower half lowered by
// it: a sphere at lift 0, a capsule's two caps and body otherwise.
void roundedShape(Builder& b, float r, float lift) {
    std::uint32_t previous = 0;
    int rings = kRings + (lift > 0 ? 1 : 0);
    for (int i = 0; i <= rings; ++i) {
        // With a lift, the equator appears twice: once for each cap.
        int k = lift > 0 && i > kRings / 2 ? i - 1 : i;
        float polar = kPi * static_cast<float>(k) / kRings;  // 0 at the bottom pole
        // For a capsule with r = 0.5 and lift = 0.5, i = 8 and i = 9 both use k = 8 and give y =
        // -0.5 and 0.5, while the poles lie at -1 and 1.
        float y = -std::cos(polar) * r + (i > kRings / 2 ? lift : -lift);
        float ringR = std::sin(polar) * r;
        float ny = -std::cos(polar);
        float v = static_cast<float>(i) / static_cast<float>(rings);
        std::uint32_t current =
            ring(b, y, ringR, v, [&](Vec3 dir) { return glm::normalize(dir * std::sin(polar) + Vec3(0, ny, 0)); });
        if (i > 0) joinRings(b, previous, current);
        previous = current;
    }
}

void cylinder(Builder& b) {
    const float r = 0.5f, h = 1.0f;
    std::uint32_t bottom = ring(b, -h, r, 0, [](Vec3 d) { return d; });
    std::uint32_t top = ring(b, h, r, 1, [](Vec3 d) { return d; });
    joinRings(b, bottom, top);
    // The caps get vertices of their own, since sharing the side's would smooth the shading round
    // the edge.
    for (float side : {-1.0f, 1.0f}) {
        Vec3 n(0, side, 0);
        std::uint32_t centre = b.vertex(Vec3(0, side * h, 0), n, Vec2(0.5f));
        std::uint32_t edge = ring(b, side * h, r, 0, [&](Vec3) { return n; });
        for (std::uint32_t s = 0; s < kSegments; ++s) b.triangle(centre, edge + s, edge + s + 1);
    }
}

void plane(Builder& b) {
    const Vec3 n(0, 1, 0);
    b.quad(b.vertex(Vec3(-5, 0, -5), n, Vec2(0, 0)), b.vertex(Vec3(5, 0, -5), n, Vec2(1, 0)),
           b.vertex(Vec3(5, 0, 5), n, Vec2(1, 1)), b.vertex(Vec3(-5, 0, 5), n, Vec2(0, 1)));
}

}  // namespace

MeshData makePrimitive(PrimitiveShape shape) {
    MeshData m;
    Builder b(m);
    switch (shape) {
    // None yields an empty mesh, for which bounds gives radius 0.
    case PrimitiveShape::None: break;
    case PrimitiveShape::Box: box(b); break;
    case PrimitiveShape::Sphere: roundedShape(b, 0.5f, 0); break;
    case PrimitiveShape::Capsule: roundedShape(b, 0.5f, 0.5f); break;
    case PrimitiveShape::Cylinder: cylinder(b); break;
    case PrimitiveShape::Plane: plane(b); break;
    }
    return m;
}

}  // namespace hound
