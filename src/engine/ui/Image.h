#pragma once
#include <span>
#include <string_view>

#include "engine/scene/Asset.h"
#include "engine/core/Method.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace hound {

// How an image covers its rectangle: the whole sprite stretched, its border kept
// (sliced), repeated (tiled), or only the part given by the fill amount (filled).
enum class ImageType { Simple, Sliced, Tiled, Filled };
std::span<const std::string_view> enumNames(ImageType);

// How a filled image grows with its fill amount: along an axis, or sweeping round
// a corner (90°), an edge (180°) or the centre (360°).
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
std::span<const std::string_view> enumNames(FillMethod);

// A UI picture: a sprite (none: a plain rectangle of `color`), and for filled
// images how much of it shows. The game's bars (energy, health, the meal, the
// special-attack fillers, the loading bar) are images whose fill amount is the
// quantity itself.
class Image final : public Graphic {
public:
    AssetRef<Sprite> sprite;
    ImageType imageType = ImageType::Simple;  // not "type": scene data names the class with that key
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // the edge or corner the fill starts from, counted as the renderer does
    bool fillClockwise = true;

    // 0..1; anything outside is clamped, so a bar drained below empty reads 0.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

    void fields(FieldVisitor& v) override;
    // "SetFillAmount" (float), for bound controls.
    static void methods(MethodRegistrar& r);

private:
    float fillAmount_ = 1;
};

}  // namespace hound
