/*
 * Turns UI images into plain triangles, grouped in batches by texture and by whether that texture
 * is a distance field. A caller picks the texture with use(), then adds shapes, which all end in
 * vertex() and are counted in the newest batch. Partly filled images are first cut to shape, by
 * linearFill to a smaller rectangle or by radialFill to a fan of points, and texture coordinates
 * are cut with them. Batches keep the order of the calls, so later shapes are drawn over earlier
 * ones.
 */
#include "engine/render/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace hound {

namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::array<std::uint8_t, 4> bytesOf(const Color& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Vec2 direction(float degrees) { return {std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)}; }

// Where a ray from `c` (inside or on the edge of `r`) along `d` leaves the rectangle.
Vec2 exitPoint(const Rect& r, Vec2 c, Vec2 d) {
    // The nearest side reached wins. An axis the ray hardly moves along is skipped, as it would
    // divide by almost zero; a unit direction has at least one other to go by.
    float t = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) continue;
        float bound = d[axis] > 0 ? r.max[axis] : r.min[axis];
        t = std::min(t, (bound - c[axis]) / d[axis]);
    }
    // Rounding may leave the point a hair outside.
    return glm::clamp(c + d * std::max(t, 0.0f), r.min, r.max);
}

Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) { return a + (b - a) * t; }

}  // namespace

// Origin 0 keeps the low end and any other value the high end: a side from 10 to 110 filled by
// 0.25 becomes 10..35 or 85..110.
Rect linearFill(const Rect& r, const FillSpec& f) {
    float a = clamp01(f.amount);
    Rect out = r;
    int axis = f.method == FillMethod::Vertical ? 1 : 0;
    float length = r.max[axis] - r.min[axis];
    if (f.origin == 0) out.max[axis] = r.min[axis] + length * a;
    else out.min[axis] = r.max[axis] - length * a;
    return out;
}

// Leaves the centre, the point where the sweep starts, the corners it passes and the point where
// it ends; nothing when the amount is 0. For a square, Radial90 from origin 0 at amount 0.75,
// counter-clockwise, sweeps 67.5 degrees: the centre, the bottom-right corner, the top-right
// corner passed at 45, and a point on the top side.
void radialFill(const Rect& r, const FillSpec& f, std::vector<Vec2>& fan) {
    fan.clear();
    float a = clamp01(f.amount);
    if (a <= 0) return;
    // The mask keeps the index within the four entries of the tables below, whatever number comes
    // in.
    int o = f.origin & 3;
    Vec2 centre;
    float from, range;  // the sweep's start (degrees, counter-clockwise from +x) and its full extent
    switch (f.method) {
    case FillMethod::Radial90: {
        const Vec2 corners[] = {{r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.max.x, r.max.y}, {r.max.x, r.min.y}};
        const float inside[] = {0, -90, 180, 90};  // the quadrant's first side, counter-clockwise
        centre = corners[o];
        range = 90;
        // A clockwise fill starts at the quadrant's other side and sweeps back: origin 0 runs from
        // 90 down to 0 rather than from 0 up to 90.
        from = f.clockwise ? inside[o] + 90 : inside[o];
        break;
    }
    case FillMethod::Radial180: {
        const Vec2 edges[] = {{r.center().x, r.min.y}, {r.min.x, r.center().y}, {r.center().x, r.max.y}, {r.max.x, r.center().y}};
        // Indexed like edges: bottom, left, top, right. Each angle runs along its side, so that
        // half a turn covers the rectangle.
        const float inside[] = {0, -90, 180, 90};
        centre = edges[o];
        range = 180;
        from = f.clockwise ? inside[o] + 180 : inside[o];
        break;
    }
    default: {
        // Origins here run bottom, right, top, left, unlike the order of the half-turn case. Both
        // directions start from the same angle.
        const float starts[] = {-90, 0, 90, 180};
        centre = r.center();
        range = 360;
        from = starts[o];
        break;
    }
    }
    float sweep = range * a * (f.clockwise ? -1.0f : 1.0f);

    fan.push_back(centre);
    fan.push_back(exitPoint(r, centre, direction(from)));
    // The corners the sweep passes, in the order it passes them.
    const Vec2 corners[] = {{r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.max.x, r.max.y}, {r.max.x, r.min.y}};
    std::array<std::pair<float, Vec2>, 4> passed;
    std::size_t n = 0;
    for (Vec2 c : corners) {
        Vec2 d = c - centre;
        // In Radial90 the centre is itself a corner and has no angle of its own.
        if (glm::length(d) < 1e-4f) continue;
        float angle = std::atan2(d.y, d.x) * kRad2Deg;
        float along = f.clockwise ? from - angle : angle - from;  // degrees into the sweep
        // fmod keeps the sign of its input, so one pass could leave -30; adding 360 and repeating
        // makes that 330.
        along = std::fmod(std::fmod(along, 360.0f) + 360.0f, 360.0f);
        // The margins drop corners that coincide with the start or end point, which exitPoint
        // already supplies.
        if (along > 1e-3f && along < std::abs(sweep) - 1e-3f) passed[n++] = {along, c};
    }
    for (std::size_t i = 1; i < n; ++i)  // at most four: insertion
        for (std::size_t j = i; j > 0 && passed[j].first < passed[j - 1].first; --j) std::swap(passed[j], passed[j - 1]);
    for (std::size_t i = 0; i < n; ++i) fan.push_back(passed[i].second);
    fan.push_back(exitPoint(r, centre, direction(from + sweep)));
}

void UiMesh::clear() {
    vertices_.clear();
    batches_.clear();
}

// Calls for the state already in use merge into one batch, and a batch still without vertices is
// changed in place. Going back to an earlier texture opens a new batch, as merging across others
// would change the drawing order.
void UiMesh::use(std::uint32_t texture, bool distanceField) {
    if (!batches_.empty()) {
        UiBatch& last = batches_.back();
        if (last.texture == texture && last.distanceField == distanceField) return;
        if (last.count == 0) {
            last.texture = texture;
            last.distanceField = distanceField;
            return;
        }
    }
    batches_.push_back({texture, distanceField, static_cast<std::uint32_t>(vertices_.size()), 0});
}

// use() must have been called since the last clear(), because back() on an empty list is
// undefined.
void UiMesh::vertex(Vec2 p, Vec2 uv, const std::array<std::uint8_t, 4>& c) {
    vertices_.push_back({p, uv, c});
    batches_.back().count++;
}

// Empty or inverted rectangles add nothing, which the nine-part case of image() relies on. Both
// triangles run counter-clockwise with y up.
void UiMesh::quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color) {
    if (max.x <= min.x || max.y <= min.y) return;
    auto c = bytesOf(color);
    Vec2 a = min, b{max.x, min.y}, d{min.x, max.y};
    Vec2 ua = uvMin, ub{uvMax.x, uvMin.y}, ud{uvMin.x, uvMax.y};
    vertex(a, ua, c);
    vertex(b, ub, c);
    vertex(max, uvMax, c);
    vertex(a, ua, c);
    vertex(max, uvMax, c);
    vertex(d, ud, c);
}

// Every triangle shares points[0], so n points give n - 2 triangles; this covers the shape because
// radialFill puts its centre first. The size has a floor so that a flat rectangle does not divide
// by zero.
void UiMesh::fan(const std::vector<Vec2>& points, const Rect& rect, Vec2 uvMin, Vec2 uvMax, const Color& color) {
    if (points.size() < 3) return;
    auto c = bytesOf(color);
    Vec2 size = glm::max(rect.size(), Vec2(1e-6f));
    auto uvAt = [&](Vec2 p) { return lerp2(uvMin, uvMax, (p - rect.min) / size); };
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        vertex(points[0], uvAt(points[0]), c);
        vertex(points[i], uvAt(points[i]), c);
        vertex(points[i + 1], uvAt(points[i + 1]), c);
    }
}

void UiMesh::image(const Rect& r, ImageType type, const FillSpec& fill, Vec4 border, Vec2 tile, const Color& color) {
    // Sprites are uploaded top row first: v = 0 is the top of the picture.
    const Vec2 uvBottomLeft{0, 1}, uvTopRight{1, 0};
    switch (type) {
    case ImageType::Simple:
        quad(r.min, r.max, uvBottomLeft, uvTopRight, color);
        return;
    case ImageType::Filled: {
        if (fill.method == FillMethod::Horizontal || fill.method == FillMethod::Vertical) {
            Rect shown = linearFill(r, fill);
            Vec2 size = glm::max(r.size(), Vec2(1e-6f));
            // The texture is cut in the same proportion as the rectangle, so the picture is
            // uncovered rather than squeezed: a quarter fill from the left shows u from 0 to 0.25.
            Vec2 t0 = (shown.min - r.min) / size, t1 = (shown.max - r.min) / size;
            quad(shown.min, shown.max, lerp2(uvBottomLeft, uvTopRight, t0), lerp2(uvBottomLeft, uvTopRight, t1), color);
        } else {
            radialFill(r, fill, fanScratch_);
            fan(fanScratch_, r, uvBottomLeft, uvTopRight, color);
        }
        return;
    }
    case ImageType::Sliced: {
        // Nine parts: the corners keep their size, the edges stretch one way, the middle both.
        float xs[4] = {r.min.x, r.min.x + border.x, r.max.x - border.z, r.max.x};
        // Border is left, bottom, right, top in x, y, z, w.
        float ys[4] = {r.min.y, r.min.y + border.y, r.max.y - border.w, r.max.y};
        // Too small for both borders: they share what there is.
        if (xs[1] > xs[2]) xs[1] = xs[2] = (r.min.x * border.z + r.max.x * border.x) / std::max(border.x + border.z, 1e-6f);
        // The space is split in proportion to the borders: a height of 30 with 20 below and 40
        // above meets 10 from the bottom. The middle row then has no height, and quad() drops it.
        if (ys[1] > ys[2]) ys[1] = ys[2] = (r.min.y * border.w + r.max.y * border.y) / std::max(border.y + border.w, 1e-6f);
        Vec2 spriteSize = glm::max(tile, Vec2(1e-6f));
        float us[4] = {0, border.x / spriteSize.x, 1 - border.z / spriteSize.x, 1};
        // Runs from 1 down to 0 while ys rises, because v = 0 is the top of the picture.
        float vs[4] = {1, 1 - border.y / spriteSize.y, border.w / spriteSize.y, 0};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color);
        return;
    }
    case ImageType::Tiled: {
        // A step of at least one pixel makes the loops advance and bounds the number of tiles.
        Vec2 step = glm::max(tile, Vec2(1.0f));
        // The small margin stops rounding from adding a sliver of a tile at the far edge.
        for (float y = r.min.y; y < r.max.y - 1e-3f; y += step.y)
            for (float x = r.min.x; x < r.max.x - 1e-3f; x += step.x) {
                Vec2 top{std::min(x + step.x, r.max.x), std::min(y + step.y, r.max.y)};
                // For tiles 32 wide in a space of 80, the third is 16 wide and part.x is 0.5, so
                // it shows the left half of the picture at full scale.
                Vec2 part = (top - Vec2(x, y)) / step;  // the last tile of a row or column is cut
                quad({x, y}, top, uvBottomLeft, {part.x, 1 - part.y}, color);
            }
        return;
    }
    }
}

}  // namespace hound
