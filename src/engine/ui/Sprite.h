#pragma once
#include <filesystem>

#include "engine/scene/Asset.h"

namespace hound {

// A picture for UI images: a PNG, JPEG, TGA or BMP file under assets/. Loading
// reads only its header (size and channels), so a file that is not a picture is
// refused when the scene loads; the renderer reads the pixels when it first
// draws it.
class Sprite final : public AssetBase {
public:
    static const AssetKind kAssetKind;  // "sprite"

    Sprite(std::filesystem::path file, int width, int height, int channels)
        : file_(std::move(file)), width_(width), height_(height), channels_(channels) {}

    const std::filesystem::path& file() const { return file_; }
    int width() const { return width_; }    // pixels
    int height() const { return height_; }  // pixels
    int channels() const { return channels_; }

private:
    std::filesystem::path file_;
    int width_, height_, channels_;
};

}  // namespace hound
