#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"

namespace hound {

class FieldVisitor;

// A grid of heights: `samplesX` × `samplesZ` samples, row by row along +X, rows
// going along +Z, each 0..1 of the terrain's height.
struct HeightField {
    int samplesX = 0;
    int samplesZ = 0;
    std::vector<float> heights;

    // Empty when sound, else what is wrong with it.
    std::string check() const;
};

// A height field kept as a file under assets/ (JSON: {"samplesX", "samplesZ", "heights"}).
class HeightFieldAsset final : public AssetBase {
public:
    static const AssetKind kAssetKind;
    HeightField field;
};

}  // namespace hound
