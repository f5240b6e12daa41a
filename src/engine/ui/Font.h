#pragma once
#include <vector>

#include "engine/scene/Asset.h"

namespace hound {

// A TrueType font for UI texts (a .ttf file under assets/). Loading checks that
// the file is a font; the renderer rasterises glyphs from `data()`.
class Font final : public AssetBase {
public:
    static const AssetKind kAssetKind;  // "font"

    explicit Font(std::vector<unsigned char> data) : data_(std::move(data)) {}
    const std::vector<unsigned char>& data() const { return data_; }

private:
    std::vector<unsigned char> data_;
};

}  // namespace hound
