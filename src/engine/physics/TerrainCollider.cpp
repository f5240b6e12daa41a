/*
 * Takes in a terrain's size and heights, checks them and hands them on as collider geometry.
 * Heights come inline, through the fields or setHeights, or from a JSON asset; HeightField::check
 * judges both kinds, with a failure becoming a LoadError in the asset loader and a FieldError in
 * checkFields.
 */
#include "engine/physics/TerrainCollider.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"

namespace hound {

// Returns the first problem as a message, or an empty string. The counts are tested first, so a
// negative one is never converted to an unsigned size.
std::string HeightField::check() const {
    if (samplesX < 2 || samplesZ < 2)
        return "needs at least 2 × 2 samples, has " + std::to_string(samplesX) + " × " + std::to_string(samplesZ);
    std::size_t want = static_cast<std::size_t>(samplesX) * static_cast<std::size_t>(samplesZ);
    if (heights.size() != want)
        return std::to_string(heights.size()) + " heights for " + std::to_string(samplesX) + " × " +
               std::to_string(samplesZ) + " samples (" + std::to_string(want) + ")";
    // Infinities are refused along with NaN; either would spoil the lowest and highest heights
    // that buildShape works out.
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (!std::isfinite(heights[i])) return "height " + std::to_string(i) + " is not a number";
    return {};
}

const AssetKind HeightFieldAsset::kAssetKind{
    "height field", [](const std::filesystem::path& file, std::string_view path) -> std::unique_ptr<AssetBase> {
        nlohmann::json j = parseJsonFile(file.string(), std::string(path));
        auto asset = std::make_unique<HeightFieldAsset>();
        HeightField& f = asset->field;
        // A missing key and a value of the wrong type both end in the one message below.
        try {
            f.samplesX = j.at("samplesX").get<int>();
            f.samplesZ = j.at("samplesZ").get<int>();
            f.heights = j.at("heights").get<std::vector<float>>();
        } catch (const nlohmann::json::exception&) {
            throw LoadError(std::string(path) + ": a height field is {\"samplesX\": n, \"samplesZ\": n, \"heights\": [...]}");
        }
        if (std::string e = f.check(); !e.empty()) throw LoadError(std::string(path) + ": " + e);
        return asset;
    }};

void TerrainCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("size", size_);
    v("samplesX", heights_.samplesX);
    v("samplesZ", heights_.samplesZ);
    v("heights", heights_.heights);
    v("heightField", heightField_);
}

// The asset has to be dropped, since field() prefers it to the inline heights.
void TerrainCollider::setHeights(HeightField heights) {
    heights_ = std::move(heights);
    heightField_ = {};
    changed();
}

std::optional<FieldError> TerrainCollider::checkFields() const {
    // Written as a negation so that a NaN extent fails too, every comparison with NaN being false.
    if (!(size_.x > 0 && size_.z > 0 && size_.y >= 0))
        return FieldError{"size", "the extent along x and z must be above 0, the height 0 or more"};
    // Even a lone samplesX counts as inline, so half-given heights get check()'s precise message.
    bool inline_ = heights_.samplesX != 0 || heights_.samplesZ != 0 || !heights_.heights.empty();
    if (heightField_ && inline_)
        return FieldError{"heightField", "give the heights inline or as a height field, not both"};
    if (!heightField_ && !inline_)
        return FieldError{"heights", "a terrain collider needs heights (inline, or a height field asset)"};
    if (!heightField_)
        if (std::string e = heights_.check(); !e.empty()) return FieldError{"heights", e};
    return Collider::checkFields();
}

ColliderGeometry TerrainCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::HeightField;
    // Points at the heights in use without copying them, so the geometry must not outlast them.
    g.heightField = &field();
    g.terrainSize = size_;
    return g;
}

}  // namespace hound
