#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/Asset.h"
#include "engine/core/Method.h"
#include "engine/core/math.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace hound {

// Where a text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
std::span<const std::string_view> enumNames(TextAnchor);

// A UI label: the game writes scores, counts, balances and level names into
// `text`. No font: the renderer's default face. A title that must read over any
// picture gets weight from an outline round its letters and a shadow under them;
// either shows only while its colour is not fully transparent.
class Text final : public Graphic {
public:
    std::string text;
    AssetRef<Font> font;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color outlineColor = Color::clear();
    float outlineWidth = 2;  // canvas units
    Color shadowColor = Color::clear();
    Vec2 shadowDistance{3, -3};  // canvas units, y up: below and to the right

    void SetText(std::string value) { text = std::move(value); }

    void fields(FieldVisitor& v) override;
    // "SetText" (string), for bound controls.
    static void methods(MethodRegistrar& r);
};

}  // namespace hound
