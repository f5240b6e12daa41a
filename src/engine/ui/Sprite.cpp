/*
 * Registers the "sprite" asset kind with a loader that checks a picture's header and builds a
 * Sprite from its dimensions.
 */
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include "engine/scene/LoadError.h"

namespace hound {

namespace {

std::unique_ptr<AssetBase> loadSprite(const std::filesystem::path& file, std::string_view path) {
    int width = 0, height = 0, channels = 0;
    // stbi_info decodes no pixels; on failure the throw comes before any Sprite exists.
    if (!stbi_info(file.string().c_str(), &width, &height, &channels))
        throw LoadError("sprite \"" + std::string(path) + "\" is not a picture that can be read (" +
                        stbi_failure_reason() + ")");
    return std::make_unique<Sprite>(file, width, height, channels);
}

}  // namespace

const AssetKind Sprite::kAssetKind{"sprite", &loadSprite};

}  // namespace hound
