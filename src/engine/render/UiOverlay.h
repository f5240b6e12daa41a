#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/RectTransform.h"

namespace hound {

// Rectangles and lines of text in screen pixels (origin bottom-left) that the UI
// pass draws over the finished picture, with its default font: the windowed
// game's own tools (the inspector) draw this way, outside the scene, so nothing
// of theirs is an object of the game.
struct UiOverlay {
    struct Item {
        Rect rect;             // screen pixels
        Color color;           // display values
        std::string text;      // empty: the rectangle filled
        float pixelSize = 14;  // of the text's height
    };
    std::vector<Item> items;  // in draw order

    void clear() { items.clear(); }
    void box(const Rect& rect, const Color& color) { items.push_back({rect, color, {}, 0}); }
    // One line, from the left of `rect` and centred in its height; what does not fit is cut.
    void label(const Rect& rect, std::string text, float pixelSize, const Color& color) {
        items.push_back({rect, color, std::move(text), pixelSize});
    }
};

}  // namespace hound
