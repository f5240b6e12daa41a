#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/Asset.h"
#include "engine/core/Method.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace hound {

// Where a text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
std::span<const std::string_view> enumNames(TextAnchor);

// A UI label: the game writes scores, counts, balances and level names into
// `text`. No font: the renderer's default face.
class Text final : public Graphic {
public:
    std::string text;
    AssetRef<Font> font;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;

    void SetText(std::string value) { text = std::move(value); }

    void fields(FieldVisitor& v) override;
    // "SetText" (string), for bound controls.
    static void methods(MethodRegistrar& r);
};

}  // namespace hound
