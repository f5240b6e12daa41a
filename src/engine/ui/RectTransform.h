#pragma once
#include "engine/core/Component.h"
#include "engine/core/math.h"

namespace hound {

class FieldVisitor;

// An axis-aligned rectangle, origin bottom-left.
struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Rect scaled(float s) const { return {min * s, max * s}; }
};

// Where a UI element sits inside its parent's rectangle, in canvas units. The
// anchors are fractions of the parent's rectangle (0,0 its bottom-left, 1,1 its
// top-right); equal anchors pin the element to a point, apart ones stretch it.
// `sizeDelta` is the size beyond the anchors' span, `anchoredPosition` the offset
// of the pivot from the anchors' point, `pivot` a fraction of the element itself.
// The element's rectangle comes from this alone; its object's Transform does not
// take part in UI layout.
class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // This element's rectangle, given its parent's, both in canvas units.
    Rect rectIn(const Rect& parent) const;

    void fields(FieldVisitor& v) override;
};

}  // namespace hound
