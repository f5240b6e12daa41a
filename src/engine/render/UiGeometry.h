#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace hound {

// One vertex of the UI pass: screen pixels (y up), texture coordinates and a
// display colour.
struct UiVertex {
    Vec2 position;
    Vec2 uv;
    std::array<std::uint8_t, 4> color;
};

// A run of triangles drawn with one texture.
struct UiBatch {
    std::uint32_t texture;  // the renderer's texture name
    bool distanceField;     // text
    std::uint32_t first, count;  // vertices
};

// How a filled image's fill amount is read (as Image's fields give it).
struct FillSpec {
    FillMethod method = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: the corner, 0
    // bottom-left, 1 top-left, 2 top-right, 3 bottom-right. Radial180: the edge the
    // centre sits on, 0 bottom, 1 left, 2 top, 3 right. Radial360: where the sweep
    // starts, 0 bottom, 1 right, 2 top, 3 left.
    int origin = 0;
    bool clockwise = true;
    float amount = 1;  // 0..1
};

// The part of `rect` a radial fill shows, as a fan around its first point
// (convex or star-shaped from there). Empty when nothing shows. Linear fills are
// a rectangle: see linearFill.
void radialFill(const Rect& rect, const FillSpec& fill, std::vector<Vec2>& fan);
// The part of `rect` a horizontal or vertical fill shows.
Rect linearFill(const Rect& rect, const FillSpec& fill);

// The UI's triangles for one frame, in draw order. Cleared, not freed, each frame.
class UiMesh {
public:
    void clear();
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }

    // What the next shapes are drawn with; a change starts a new batch.
    void use(std::uint32_t texture, bool distanceField = false);

    void quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color);
    // A fan around fan[0]; texture coordinates map `rect` onto uvMin..uvMax.
    void fan(const std::vector<Vec2>& points, const Rect& rect, Vec2 uvMin, Vec2 uvMax, const Color& color);

    // An image of `type` in `rect` (screen pixels). `border` is the sprite's
    // unstretched edge (left, bottom, right, top) in screen pixels for sliced images,
    // `tile` the sprite's size in screen pixels for tiled ones.
    void image(const Rect& rect, ImageType type, const FillSpec& fill, Vec4 border, Vec2 tile, const Color& color);

private:
    void vertex(Vec2 p, Vec2 uv, const std::array<std::uint8_t, 4>& c);

    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    std::vector<Vec2> fanScratch_;
};

}  // namespace hound
