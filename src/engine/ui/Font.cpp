#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>
#include <stb_truetype.h>

#include "engine/scene/LoadError.h"

namespace hound {

namespace {

std::unique_ptr<AssetBase> loadFont(const std::filesystem::path& file, std::string_view path) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // stb_truetype trusts the tables it is given; a file shorter than its header is not a font.
    int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
        throw LoadError("font \"" + std::string(path) + "\" is not a TrueType font");
    return std::make_unique<Font>(std::move(data));
}

}  // namespace

const AssetKind Font::kAssetKind{"font", &loadFont};

}  // namespace hound
